#include "app/windowlanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

WindowLanguage::WindowLanguage(const QLocale &locale)
{
    const auto install = [this, &locale](const QString &name, const QString &folder) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
            !QCoreApplication::installTranslator(translator.get()))
            return false;
        m_installed.push_back(std::move(translator));
        return true;
    };
    m_translated = install(QStringLiteral("kestrand"), QStringLiteral(":/translations"));
    // Only beside a translation of Kestrand's own: a German box must not mix in a toolkit of a third language.
    if (m_translated)
        install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

WindowLanguage::~WindowLanguage()
{
    for (const std::unique_ptr<QTranslator> &translator : m_installed)
        QCoreApplication::removeTranslator(translator.get());
}
