#pragma once

#include <QLocale>
#include <memory>
#include <vector>

class QTranslator;

// The window's texts in the user's language: Kestrand's own translation for the locale, built into the program, and
// the toolkit's for its standard buttons (Yes, No, OK) where the system has it. English is the source language
// and needs neither. The translations take effect for texts made after the object exists, until it goes.
class WindowLanguage
{
public:
    explicit WindowLanguage(const QLocale &locale);
    ~WindowLanguage();
    WindowLanguage(const WindowLanguage &) = delete;
    WindowLanguage &operator=(const WindowLanguage &) = delete;

    // Whether Kestrand has a translation for the locale.
    bool translated() const { return m_translated; }

private:
    std::vector<std::unique_ptr<QTranslator>> m_installed;
    bool m_translated = false;
};
