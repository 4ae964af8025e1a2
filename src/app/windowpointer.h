#pragma once

#include "platform/imousepointer.h"
#include "platform/pointerrule.h"

#include <QCursor>
#include <optional>
#include <string>

class QWidget;

// The window's pointer: the numeric mode the commands set and read, the image each mode shows, the hand
// loaded from the program's cursor file and the drag pointer of the file list.
class WindowPointer : public IMousePointer
{
public:
    explicit WindowPointer(QWidget &window);

    int pointerMode() const override { return m_mode; }
    void setPointerMode(int mode) override;

    // Throws Failure (481, invalid picture) when the file holds no pointer image.
    void loadHandPointer(const std::string &cursorFile);
    bool hasHandPointer() const { return m_handCursor.has_value(); }
    // The mode a move over the area leads to, applied.
    void followMoveOver(PointerRule::Area area);
    // The drag pointer over a list's rows while a reorder gesture runs, loaded from pictureFile.
    void showDragPointer(QWidget &rows, const std::string &pictureFile);
    // Back to the window's own pointer, so the busy pointer shows over the rows as everywhere else.
    static void endDragPointer(QWidget &rows);

private:
    void applyCursor();

    QWidget &m_window;
    int m_mode = Default;
    std::optional<QCursor> m_handCursor;
    std::optional<QCursor> m_dragCursor;
};
