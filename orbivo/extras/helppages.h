#pragma once
#include <QList>
#include <QString>

// The help as HTML pages in the "Pomoc" folder beside the shipped files: its table of contents
// (the compiled help's contents file "Pocz.hhc", shipped with the pages) and a search through
// the pages' text. No widgets: the help window shows what this finds.
namespace HelpPages {

inline constexpr char FolderName[] = "Pomoc";
inline constexpr char IndexPage[] = "index.html";
inline constexpr char ContentsFile[] = "Pocz.hhc";

struct Entry
{
    QString title;
    QString page; // file name inside the help folder
    bool operator==(const Entry &other) const { return title == other.title && page == other.page; }
};

// The help folder of the program ("<shipped files>/Pomoc").
QString folder();
// True when the folder holds the first page.
bool available(const QString &folder);

// The contents in order: the entries of the contents file that name an existing page, or, when
// it is missing, every page by its title with the first page first.
QList<Entry> contents(const QString &folder);

// The pages whose text holds every word of the query (letter case ignored), in the order of
// the contents; none for an empty query.
QList<Entry> search(const QString &folder, const QString &query);

// The text of a page without its markup, as a reader sees it.
QString plainText(const QString &html);

} // namespace HelpPages
