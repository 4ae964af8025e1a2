/*
 * Paints the window, its option frame, its option buttons and the two check boxes with the button
 * colour of the window's palette, then loads the skin file as the window's style sheet.
 */
#include "app/windowskin.h"

#include "app/windowcontrols.h"
#include "core/failure.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QWidget>

void WindowSkin::apply(QWidget &window, const WindowControls &controls, const std::string &skinFile)
{
    const QColor face = window.palette().color(QPalette::Button);
    WindowControls::paintBackground(&window, face);
    WindowControls::paintBackground(controls.optionFrame(), face);
    for (QRadioButton *option : controls.options())
        WindowControls::paintBackground(option, face);
    for (QCheckBox *box : {controls.noRepeatBox(), controls.skipEmptyBox()})
        WindowControls::paintBackground(box, face);

    QFile file(QFile::decodeName(QByteArray::fromStdString(skinFile)));
    // The backgrounds are already painted when an unreadable file throws here, and m_applied then
    // stays false.
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(Failure::PathFileAccessError, "Path/File access error: " + skinFile);
    window.setStyleSheet(QString::fromUtf8(file.readAll()));
    m_applied = true;
}
