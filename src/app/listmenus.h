#pragma once

#include <QObject>
#include <string>

class FileList;
class QAction;
class QMenu;
class QPoint;
class QWidget;
class ResultList;
class WindowControls;
struct Services;

// The two lists' context menus and what their commands do that the lists' gestures do not: on a result, copy its
// text with or without its source, open its file in the desktop's editor or the folder holding it; on a file, open
// its folder or start the listed files' deal over. Removing a row is the lists' own gesture; the window connects
// those entries and the deal's reset.
class ListMenus : public QObject
{
    Q_OBJECT

public:
    ListMenus(QWidget *window, const WindowControls &controls, const Services &services, ResultList &results,
              FileList &files);

    QMenu *resultMenu() const { return m_resultMenu; }
    QMenu *fileMenu() const { return m_fileMenu; }
    QAction *copyAction() const { return m_copy; }
    QAction *copyWithSourceAction() const { return m_copyWithSource; }
    QAction *openResultAction() const { return m_openResult; }
    QAction *removeResultAction() const { return m_removeResult; }
    QAction *openResultFolderAction() const { return m_openResultFolder; }
    QAction *removeFileAction() const { return m_removeFile; }
    QAction *openFileFolderAction() const { return m_openFileFolder; }
    QAction *resetDealAction() const { return m_resetDeal; }

    // Each entry offered only where it applies to the selected rows.
    void prepareResultMenu();
    void prepareFileMenu();

    // The selected results, joined as the copy key joins them.
    void copyResults(bool withSources);
    // The selected result's file, in the editor: false when it has no source or nothing took it.
    bool openResultFile();
    void openResultFolder();
    void openFileFolder();

private:
    void showMenu(QMenu *menu, QWidget *list, const QPoint &pos);
    // The source of the one selected result, or empty.
    std::string selectedSource() const;

    const WindowControls &m_controls;
    const Services &m_services;
    ResultList &m_results;
    FileList &m_files;
    QMenu *m_resultMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_copyWithSource = nullptr;
    QAction *m_openResult = nullptr;
    QAction *m_removeResult = nullptr;
    QAction *m_openResultFolder = nullptr;
    QAction *m_removeFile = nullptr;
    QAction *m_openFileFolder = nullptr;
    QAction *m_resetDeal = nullptr;
};
