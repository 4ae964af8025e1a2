/*
 * Builds the result and file context menus as children of the window and enables each entry from
 * the selection just before its menu pops up. It also carries out the copy and open commands
 * through the services' clipboard and desktop. Entries get object names that the window turns into
 * procedure names when connecting them; the remove and reset entries are only created here. Paths
 * are byte strings, and a folder is found by cutting at the last slash.
 */
#include "app/listmenus.h"

#include "app/filelistview.h"
#include "app/reportview.h"
#include "app/windowcontrols.h"
#include "filelist/filelist.h"
#include "platform/services.h"
#include "results/clipboardtext.h"
#include "results/listviewtable.h"
#include "results/resultlist.h"

#include <QAction>
#include <QMenu>
#include <vector>

namespace {
// The object name becomes the entry's procedure name in the window's failure reports, as
// "CopyResult_Click".
QAction *addEntry(QMenu *menu, const QString &caption, const char *name)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

std::string folderOf(const std::string &path)
{
    // "/a/b.txt" gives "/a", "/b.txt" gives "/", and "b.txt" gives ".".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

ListMenus::ListMenus(QWidget *window, const WindowControls &controls, const Services &services, ResultList &results,
                     FileList &files)
    : QObject(window), m_controls(controls), m_services(services), m_results(results), m_files(files)
{
    m_resultMenu = new QMenu(window);
    m_resultMenu->setObjectName(QStringLiteral("ResultMenu"));
    m_resultMenu->setAccessibleName(tr("Result"));
    m_copy = addEntry(m_resultMenu, tr("&Copy"), "CopyResult");
    m_copyWithSource = addEntry(m_resultMenu, tr("Copy with &source"), "CopyResultWithSource");
    m_openResult = addEntry(m_resultMenu, tr("&Open in editor"), "OpenResult");
    m_openResultFolder = addEntry(m_resultMenu, tr("Open containing &folder"), "OpenResultFolder");
    m_resultMenu->addSeparator();
    m_removeResult = addEntry(m_resultMenu, tr("&Remove"), "RemoveResult");

    m_fileMenu = new QMenu(window);
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    m_fileMenu->setAccessibleName(tr("File"));
    m_openFileFolder = addEntry(m_fileMenu, tr("Open containing &folder"), "OpenFileFolder");
    m_resetDeal = addEntry(m_fileMenu, tr("Start the &deal over"), "ResetDeal");
    m_fileMenu->addSeparator();
    m_removeFile = addEntry(m_fileMenu, tr("&Remove"), "RemoveFile");

    ReportView *resultList = m_controls.resultListView();
    FileListView *fileList = m_controls.fileListView();
    // With a custom policy a right-click emits customContextMenuRequested instead of showing a
    // default menu.
    for (QWidget *list : {static_cast<QWidget *>(resultList), static_cast<QWidget *>(fileList)})
        list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(resultList, &QWidget::customContextMenuRequested, this, [this, resultList](const QPoint &pos) {
        prepareResultMenu();
        showMenu(m_resultMenu, resultList, pos);
    });
    connect(fileList, &QWidget::customContextMenuRequested, this, [this, fileList](const QPoint &pos) {
        prepareFileMenu();
        showMenu(m_fileMenu, fileList, pos);
    });
}

void ListMenus::showMenu(QMenu *menu, QWidget *list, const QPoint &pos)
{
    // Both lists are ReportViews, whose request position is in viewport coordinates, so it is
    // mapped from the viewport.
    auto *view = static_cast<ReportView *>(list);
    menu->popup(view->viewport()->mapToGlobal(pos));
}

std::string ListMenus::selectedSource() const
{
    const std::vector<int> selected = m_controls.resultListView()->selectedRows();
    // No selection or several selected rows give no source, which disables both open entries.
    if (selected.size() != 1)
        return {};
    // A null source is a result without one; "-" is the name used for standard input.
    const ResultList::Source *source = m_results.sourceAt(selected.front());
    // Standard input has no file to open.
    return source && source->path != "-" ? source->path : std::string();
}

void ListMenus::prepareResultMenu()
{
    const std::vector<int> selected = m_controls.resultListView()->selectedRows();
    // Copying needs at least one selected row, opening needs exactly one result with a file, and
    // removing needs exactly one row.
    const bool hasSource = !selectedSource().empty();
    m_copy->setEnabled(!selected.empty());
    m_copyWithSource->setEnabled(!selected.empty());
    m_openResult->setEnabled(hasSource);
    m_openResultFolder->setEnabled(hasSource);
    m_removeResult->setEnabled(selected.size() == 1);
}

void ListMenus::prepareFileMenu()
{
    const bool one = m_controls.fileListView()->selectedRows().size() == 1;
    m_openFileFolder->setEnabled(one);
    m_removeFile->setEnabled(one);
    // Starting the deal over applies to the whole list, so it needs only a non-empty list, not a
    // selection.
    m_resetDeal->setEnabled(m_files.count() > 0);
}

void ListMenus::copyResults(bool withSources)
{
    std::vector<std::vector<std::string>> rows;
    // Each selected row becomes a one-cell table row under the result column's caption; with
    // sources the full text is used, otherwise the bare text.
    for (int row : m_controls.resultListView()->selectedRows())
        rows.push_back({std::string(withSources ? m_results.textAt(row) : m_results.bareTextAt(row))});
    ClipboardText(m_services.clipboard, m_services.pump)
        .copyTable(ListviewTable({m_results.columnCaption()}, std::move(rows)));
}

bool ListMenus::openResultFile()
{
    const std::string path = selectedSource();
    // Short-circuits, so the desktop is not asked when there is no source; both cases return
    // false.
    return !path.empty() && m_services.desktop->openFile(path);
}

void ListMenus::openResultFolder()
{
    const std::string path = selectedSource();
    if (!path.empty())
        m_services.desktop->openFolder(folderOf(path));
}

void ListMenus::openFileFolder()
{
    const std::vector<int> selected = m_controls.fileListView()->selectedRows();
    // The file list's row text is the file's path, so its folder is opened.
    if (selected.size() == 1)
        m_services.desktop->openFolder(folderOf(std::string(m_files.textAt(selected.front()))));
}
