#pragma once
// The results as the viewer and the filter hold them: the bytes of a results file in one
// buffer and where each of its records begins. Fields are decoded from cp1250 only when shown,
// sorting and filtering work on row numbers, so a file of a million records opens in one pass
// (split over the processor's cores) and sorts without copying a record. Copies of a store
// share its records; the viewer's records are handed to the filter window without reading the
// file again.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class ResultStore
{
public:
    // The seven fields of a record, in file order; also the viewer's columns.
    enum Column { User, Title, Time, Tasks, Good, Bad, Grade };
    static constexpr int ColumnCount = 7;

    // Reads a whole results file (Wyniki.ovw or tmp.ovw), holding the file's shared lock so that
    // no record is read half-written. A missing file has no records; false (with the reason)
    // only when an existing file cannot be read. When the records of this very file, unchanged
    // since, are still held (by the viewer, or handed over by keepForNextLoad), they are used
    // and the file is not read again.
    bool load(const QString &path, QString *error = nullptr);
    // Takes the bytes of a results file.
    void setBytes(QByteArray bytes);
    // Keeps the records for the next load of their file (the viewer closing to open the
    // filter window); the next load takes them or lets them go.
    static void keepForNextLoad(const ResultStore &store);

    int count() const;
    const QByteArray &bytes() const;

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

    struct Data;

private:
    // The rank of every record's field in a column's order (equal ranks for texts that compare
    // equal), computed at the column's first sort from its distinct texts.
    const std::vector<int> &ranks(int column) const;

    std::shared_ptr<const Data> m_data;
};
