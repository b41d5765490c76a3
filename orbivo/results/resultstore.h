#pragma once
// The results as the viewer and the filter hold them: the bytes of a results file in one
// buffer and where each of its lines begins. Fields are decoded from cp1250 only when shown,
// sorting and filtering work on row numbers, so a file of a million records opens in one pass
// and sorts without copying a record.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

class ResultStore
{
public:
    // The seven fields of a record, in file order; also the viewer's columns.
    enum Column { User, Title, Time, Tasks, Good, Bad, Grade };
    static constexpr int ColumnCount = 7;

    // Reads a whole results file (Wyniki.ovw or tmp.ovw). A missing file has no records; false
    // (with the reason) only when an existing file cannot be read.
    bool load(const QString &path, QString *error = nullptr);
    // Takes the bytes of a results file.
    void setBytes(QByteArray bytes);

    int count() const { return m_count; }
    const QByteArray &bytes() const { return m_bytes; }

    // A field's bytes as stored (cp1250, without its CR LF); empty for the missing lines of a
    // last record cut short.
    QByteArrayView field(int record, int column) const;
    // A field as text.
    QString text(int record, int column) const;
    // Where the record's lines lie in the file: [start, end), its last line end included.
    qsizetype recordStart(int record) const;
    qsizetype recordEnd(int record) const;

    // The order of records by a column, ascending (equal keys keep file order).
    std::vector<int> sortedBy(int column) const;
    void sortBy(std::vector<int> *rows, int column) const;
    // Orders two fields as the viewer sorts: the letters a to z without regard to case, every
    // other character by its cp1250 value; numbers and times as text ("12" before "3").
    static int compare(QByteArrayView a, QByteArrayView b);

    // The records in a results file's layout: seven CR LF lines each, a record cut short
    // completed with empty lines.
    QByteArray recordsAsFile(const std::vector<int> &rows) const;

    // The printed report of every record, in file order.
    QString report() const;

private:
    QByteArray m_bytes;
    std::vector<qsizetype> m_lineStart; // one per line, then where the line after the last would begin
    int m_count = 0;
};
