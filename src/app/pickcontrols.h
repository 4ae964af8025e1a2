#pragma once

#include "samplers/extractmode.h"

#include <QObject>
#include <QString>
#include <cstdint>

class ISettingsStore;
class QCheckBox;
class QLabel;
class QSpinBox;
class QWidget;
class WindowControls;

// How many picks a run makes per unit, whether they may repeat, and whether each row says where it came from: the
// count box and its label under the deal's box ("Picks", "WithRepeats"), and "Show where each pick came from" beside
// the run's status line ("ShowSource"). Each is stored the moment it changes, under its own key; the mode captions
// follow the count, and read as they always did at one pick.
class PickControls : public QObject
{
    Q_OBJECT

public:
    static constexpr int MostPicks = 99999;

    PickControls(ISettingsStore &settings, const WindowControls &controls);

    // Lays the controls out: the count and repeats in the option frame, the sources box on window at its design place.
    void create(QWidget *window);
    void restore();
    // The count the user set: the captions follow it, and it is stored.
    void takeCount();
    // The two boxes as the user left them, stored.
    void storeChecks();

    std::uint64_t count() const;
    bool repeats() const;
    bool showsSources() const;

    QSpinBox *countBox() const { return m_count; }
    QCheckBox *repeatBox() const { return m_repeat; }
    QCheckBox *sourceBox() const { return m_source; }

    // The mode's caption for count picks ("Extract 3 lines from each file").
    static QString modeCaption(ExtractMode mode, int count);
    // The same without its verb ("3 lines from each file"), shown where the whole caption does not fit.
    static QString shortModeCaption(ExtractMode mode, int count);

private:
    void store(const char *key, const std::string &value);
    void showCount(int count);

    ISettingsStore &m_settings;
    const WindowControls &m_controls;
    QLabel *m_countLabel = nullptr;
    QSpinBox *m_count = nullptr;
    QCheckBox *m_repeat = nullptr;
    QCheckBox *m_source = nullptr;
    bool m_restoring = false;
};
