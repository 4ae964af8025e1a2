/*
 * Checks that the form's texts follow the language picked from a locale. A German locale makes
 * WindowLanguage report a translation, and the loaded TestForm1 then shows German captions, list
 * headers, accessible descriptions, access keys and message-box titles. An English or Icelandic
 * locale leaves the English texts unchanged. In each test the WindowLanguage is built before the
 * form and lives for the whole test. The shared helper sets the count spin box to its smallest and
 * largest values and checks that no caption is cut off.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"
#include "app/reportview.h"
#include "app/windowlanguage.h"
#include "qt/qtmessagebox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <string>

namespace {
// Gives column 0's horizontal header text from the view's model, as a std::string so gtest can
// compare it and print it.
std::string header(QTreeView *list)
{
    return list->model()->headerData(0, Qt::Horizontal).toString().toStdString();
}

// No caption of the window is cut off, at the smallest count and at the largest; where a mode's caption had to be
// shortened to fit, the whole of it is in its tooltip and is its accessible name.
void expectEveryCaptionInFull(TestForm1 &form)
{
    // The count is written into each mode caption, so 99999 gives the longest captions and 1 the
    // shortest.
    for (const int count : {1, 99999}) {
        SCOPED_TRACE(count);
        form.pickControls().countBox()->setValue(count);
        // A size hint no wider than the button means the layout gave it room for its whole text.
        for (QAbstractButton *control : form.findChildren<QAbstractButton *>())
            EXPECT_LE(control->sizeHint().width(), control->width()) << control->text().toStdString();
        // Index i of this array must be the mode of options()[i], because the loop below pairs the
        // two by position.
        static constexpr ExtractMode modes[] = {ExtractMode::LineFromEachFile, ExtractMode::LineFromAllFiles,
                                                ExtractMode::WordFromEachFile, ExtractMode::WordFromAllFiles};
        for (int option = 0; option < 4; ++option) {
            QRadioButton *button = form.controls().options()[size_t(option)];
            const QString full = PickControls::modeCaption(modes[option], count);
            // The name is read through QAccessible, which is what assistive tools get, and it must
            // be the full caption even when the visible text was shortened.
            const QString named = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            EXPECT_EQ(named.toStdString(), full.toStdString());
            // A tooltip is required only when the visible text differs from the full caption.
            if (button->text() != full)
                EXPECT_EQ(button->toolTip().toStdString(), full.toStdString());
            EXPECT_TRUE(button->text().contains(QString::number(count))) << "the count is always shown";
        }
    }
}

TEST(WindowLanguage, AGermanSystemGetsTheWholeWindowInGermanWithEveryCaptionInFull)
{
    const WindowLanguage language(QLocale(QLocale::German, QLocale::Germany));
    // ASSERT ends the test here if no translation applies, instead of letting each German
    // expectation fail.
    ASSERT_TRUE(language.translated());
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();

    EXPECT_EQ(form.controls().addFilesButton()->text().toStdString(), "Datei(en) hinzufügen");
    EXPECT_EQ(form.controls().clearResultsButton()->text().toStdString(), "Liste leeren");
    EXPECT_EQ(form.controls().optionFrame()->title().toStdString(), "Was gezogen wird");
    EXPECT_EQ(form.controls().wordFromAllFilesOption()->text().toStdString(), "1 Wort aus allen Dateien");
    EXPECT_EQ(form.controls().skipEmptyBox()->text().toStdString(), "&Leere Zeilen und Wörter überspringen");
    EXPECT_EQ(header(form.controls().fileListView()), "Textdatei(en)");
    EXPECT_EQ(header(form.controls().resultListView()), "Ergebnisse");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.controls().clearFilesButton())
                  ->text(QAccessible::Description)
                  .toStdString(),
              "Die Dateiliste leeren");
    // The German caption must keep O as its access key, so Alt+O still reaches this box.
    EXPECT_EQ(QKeySequence::mnemonic(form.controls().noRepeatBox()->text()), QKeySequence(Qt::ALT | Qt::Key_O));

    // German words run longer than English ones: no caption may be cut off.
    expectEveryCaptionInFull(form);
    // Puts the count back to 1, because the helper left it at 99999.
    form.pickControls().countBox()->setValue(1);

    std::string title;
    // showMessage blocks in a modal loop, so this timer is queued before the call and runs inside
    // that loop. It reads the title and clicks Ok to end the loop; without it the test would never
    // return.
    QTimer::singleShot(0, [&title] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBox(&form).showMessage("Type mismatch", IMessageBox::Exclamation, "Application Error");
    // The English title passed above must come out in German.
    EXPECT_EQ(title, "Anwendungsfehler");
}

TEST(WindowLanguage, AnEnglishOrUnknownSystemKeepsTheEnglishTextsByteForByte)
{
    // Icelandic stands in for a locale that has no translation; both locales must keep the English
    // texts exactly.
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Icelandic)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const WindowLanguage language(locale);
        EXPECT_FALSE(language.translated());
        FakeServices fakes;
        TestForm1 form(fakes);
        form.formLoad();
        EXPECT_EQ(form.controls().addFilesButton()->text().toStdString(), "Add File(s)");
        EXPECT_EQ(form.controls().noRepeatBox()->text().toStdString(), WindowControls::NoRepeatCaption);
        EXPECT_EQ(header(form.controls().fileListView()), "Text File(s)");
        expectEveryCaptionInFull(form);
    }
}
} // namespace
