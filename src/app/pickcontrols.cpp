/*
 * Builds the pick-count box and the repeats and sources check boxes, loads their stored values and
 * writes changes back to the settings store. create places the count box and repeats box in the
 * option frame and the sources box in the window, and it must run before any other member, since
 * they all use the widgets it makes. restore reads the three stored values; takeCount and
 * storeChecks write them. The count also rewrites the four option captions through showCount,
 * which shortens them when the design's width cannot hold them. While restore runs, store drops
 * every write.
 */
#include "app/pickcontrols.h"

#include "app/windowcontrols.h"
#include "core/productinfo.h"
#include "core/truthvalue.h"
#include "platform/isettingsstore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <string>

PickControls::PickControls(ISettingsStore &settings, const WindowControls &controls)
    : m_settings(settings), m_controls(controls)
{
}

// Only a count of 1 takes the singular captions; any other count falls through to the plural forms
// with the number filled in, so 3 with LineFromAllFiles gives "Extract 3 lines from all files".
QString PickControls::modeCaption(ExtractMode mode, int count)
{
    // One pick reads exactly as the captions always have.
    if (count == 1) {
        switch (mode) {
        case ExtractMode::LineFromEachFile:
            return tr("Extract 1 line from each file");
        case ExtractMode::LineFromAllFiles:
            return tr("Extract 1 line from all files");
        case ExtractMode::WordFromEachFile:
            return tr("Extract 1 word from each file");
        case ExtractMode::WordFromAllFiles:
            return tr("Extract 1 word from all files");
        }
    }
    switch (mode) {
    case ExtractMode::LineFromEachFile:
        return tr("Extract %1 lines from each file").arg(count);
    case ExtractMode::LineFromAllFiles:
        return tr("Extract %1 lines from all files").arg(count);
    case ExtractMode::WordFromEachFile:
        return tr("Extract %1 words from each file").arg(count);
    case ExtractMode::WordFromAllFiles:
        // The last mode breaks out so that the function ends in a return outside the switch, which
        // also covers a value outside the four enumerators.
        break;
    }
    return tr("Extract %1 words from all files").arg(count);
}

// The caption without its verb and always plural, even for 1, which showCount uses when the full
// captions do not all fit.
QString PickControls::shortModeCaption(ExtractMode mode, int count)
{
    switch (mode) {
    case ExtractMode::LineFromEachFile:
        return tr("%1 lines from each file").arg(count);
    case ExtractMode::LineFromAllFiles:
        return tr("%1 lines from all files").arg(count);
    case ExtractMode::WordFromEachFile:
        return tr("%1 words from each file").arg(count);
    case ExtractMode::WordFromAllFiles:
        break;
    }
    return tr("%1 words from all files").arg(count);
}

void PickControls::create(QWidget *window)
{
    QGroupBox *frame = m_controls.optionFrame();
    // The frame's free corner, beside the last option.
    m_countLabel = new QLabel(tr("&Picks:"), frame);
    m_countLabel->setObjectName(QStringLiteral("PicksLabel"));
    // Positions and sizes are in twips, converted to pixels like the rest of the window's
    // controls.
    m_countLabel->setGeometry(WindowControls::pixels(3360), WindowControls::pixels(1350), WindowControls::pixels(720),
                              WindowControls::pixels(285));
    m_count = new QSpinBox(frame);
    m_count->setObjectName(QStringLiteral("Picks"));
    m_count->setAccessibleName(tr("Picks"));
    // The box holds only 1..MostPicks, so count() never returns zero.
    m_count->setRange(1, MostPicks);
    m_count->setValue(1);
    m_count->setGeometry(WindowControls::pixels(4080), WindowControls::pixels(1320), WindowControls::pixels(1200),
                         WindowControls::pixels(330));
    m_count->setToolTip(tr("How many lines or words each run picks: from each file, from all files, or from each "
                           "64 KiB chunk in the word modes. Remembered between runs."));
    // Links the label's Alt+P shortcut to the count box.
    m_countLabel->setBuddy(m_count);
    m_repeat = new QCheckBox(tr("With &repeats"), frame);
    m_repeat->setObjectName(QStringLiteral("WithRepeats"));
    m_repeat->setAccessibleName(tr("With repeats"));
    m_repeat->setGeometry(WindowControls::pixels(5400), WindowControls::pixels(1350), WindowControls::pixels(2340),
                          WindowControls::pixels(255));
    m_repeat->setToolTip(tr("Each pick is drawn from all lines or words again, so one may come more than once and "
                            "there may be more picks than lines. Remembered between runs."));
    WindowControls::paintBackground(m_repeat, Qt::white);

    // Beside the status line, in the right half of the window.
    m_source = new QCheckBox(tr("Show &where each pick came from"), window);
    m_source->setObjectName(QStringLiteral("ShowSource"));
    m_source->setAccessibleName(tr("Show where each pick came from"));
    m_source->setGeometry(WindowControls::pixels(4080), WindowControls::pixels(7155), WindowControls::pixels(3840),
                          WindowControls::pixels(360));
    m_source->setToolTip(tr("Each row starts with FILE:LINE: where the pick stands; the saves and the clipboard "
                            "write the rows as the list shows them. Remembered between runs."));
    WindowControls::paintBackground(m_source, Qt::white);

    // Puts the three new controls in the tab chain right after the skip-empty box, in the order
    // count, repeats, sources.
    QWidget::setTabOrder(m_controls.skipEmptyBox(), m_count);
    QWidget::setTabOrder(m_count, m_repeat);
    QWidget::setTabOrder(m_repeat, m_source);

}

void PickControls::restore()
{
    // Reads from the same application and section that store writes to, with the given default
    // when the key is absent.
    const auto stored = [this](const char *key, const char *defaultValue) {
        return m_settings.readSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, key,
                                      defaultValue);
    };
    // store checks this flag, so writes requested while the stored values are being loaded are
    // dropped.
    m_restoring = true;
    // A count that is no number in range is the default one.
    bool isNumber = false;
    // A stored " 7 " trims to 7 and is kept; "abc" fails to parse and "0" is out of range, so both
    // become 1.
    const int count = QString::fromStdString(stored("Picks", "1")).trimmed().toInt(&isNumber);
    m_count->setValue(isNumber && count >= 1 && count <= MostPicks ? count : 1);
    // The captions are rewritten explicitly so they follow the restored count.
    showCount(m_count->value());
    m_repeat->setChecked(TruthValue::fromText(stored("WithRepeats", "False")));
    m_source->setChecked(TruthValue::fromText(stored("ShowSource", "False")));
    m_restoring = false;
}

std::uint64_t PickControls::count() const
{
    return std::uint64_t(m_count->value());
}

bool PickControls::repeats() const
{
    return m_repeat->isChecked();
}

bool PickControls::showsSources() const
{
    return m_source->isChecked();
}

void PickControls::takeCount()
{
    showCount(m_count->value());
    // Stored as decimal text, the form restore parses back.
    store("Picks", std::to_string(m_count->value()));
}

void PickControls::storeChecks()
{
    store("WithRepeats", TruthValue::toText(m_repeat->isChecked()));
    store("ShowSource", TruthValue::toText(m_source->isChecked()));
}

void PickControls::store(const char *key, const std::string &value)
{
    // Skipped while restore is loading values.
    if (!m_restoring)
        m_settings.writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, key, value);
}

void PickControls::showCount(int count)
{
    static constexpr ExtractMode modes[] = {ExtractMode::LineFromEachFile, ExtractMode::LineFromAllFiles,
                                            ExtractMode::WordFromEachFile, ExtractMode::WordFromAllFiles};
    // A large count leaves no room for the whole caption in the design's width. The options grow first, up to
    // the frame's second column; where that is not enough the verb goes, from all four alike, since the frame's
    // title already says it: the count and what is picked from where stay readable. Only a font wider than the
    // design's cuts the rest, at its end. The whole caption stays in the tooltip and is what a screen reader says.
    const auto fits = [](const QRadioButton *button) { return button->sizeHint().width() <= button->width(); };
    // Set to false by any one button whose full caption does not fit even after widening.
    bool allFit = true;
    int option = 0;
    for (QRadioButton *button : m_controls.options()) {
        button->setText(modeCaption(modes[option++], count));
        // Each button first returns to the design width, so a smaller count can shrink a caption
        // that a larger count widened.
        button->resize(WindowControls::pixels(WindowControls::OptionWidthTwips), button->height());
        if (!fits(button)) {
            // Widens the button up to 60 twips short of the no-repeat box, but never narrower than
            // it already is.
            const int room = m_controls.noRepeatBox()->x() - WindowControls::pixels(60) - button->x();
            button->resize(std::max(button->width(), room), button->height());
        }
        allFit = allFit && fits(button);
    }
    option = 0;
    for (QRadioButton *button : m_controls.options()) {
        const ExtractMode mode = modes[option++];
        const QString full = modeCaption(mode, count);
        // If even one button failed to fit, all four take the short caption so they stay alike.
        if (!allFit) {
            button->setText(shortModeCaption(mode, count));
            if (!fits(button)) {
                // The part of the size hint that is not text, such as the radio indicator, is
                // subtracted so the elided text plus indicator fits the button.
                const int indicator =
                    button->sizeHint().width() - button->fontMetrics().horizontalAdvance(button->text());
                button->setText(button->fontMetrics().elidedText(button->text(), Qt::ElideRight,
                                                                 button->width() - indicator));
            }
        }
        // The full caption goes into the tooltip and accessible name only when the shown text was
        // shortened; otherwise both are cleared.
        const bool whole = button->text() == full;
        button->setToolTip(whole ? QString() : full);
        button->setAccessibleName(whole ? QString() : full);
    }
}
