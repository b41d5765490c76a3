#include "owntestarchive.h"

#include "owntests/owntest.h"
#include "owntests/owntestfiles.h"
#include "owntests/owntestlibrary.h"

#include "platform/sharedfile.h"
#include "platform/programdir.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

namespace OwnTestArchive {

const QString Suffix = QStringLiteral(".orbivo-test");

namespace {

const QString ManifestName = QStringLiteral("manifest.json");
const QString Format = QStringLiteral("orbivo-test");
constexpr int Version = 1;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString refused(const QString &why)
{
    return QStringLiteral("Ten plik nie jest poprawnym testem do zaimportowania: %1").arg(why);
}

qint64 limitOf(const QString &name)
{
    if (name == OwnTestFiles::PictureName || name == OwnTestFiles::BaseName)
        return MaxPictureBytes;
    return MaxTextBytes;
}

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool readFile(const QString &path, qint64 limit, QByteArray *bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > limit)
        return false;
    *bytes = f.read(limit + 1);
    return bytes->size() <= limit;
}

// Owns a libzip archive.
struct Zip
{
    zip_t *za = nullptr;
    ~Zip()
    {
        if (za)
            zip_discard(za);
    }
};

// A JPEG whose header says a size the editor allows; decoded within the pixel limit.
bool pictureFits(const QByteArray &bytes, const QString &name, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArrayLiteral("jpeg"));
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return fail(error, refused(QStringLiteral("plik %1 nie jest obrazem JPEG.").arg(name)));
    if (size.width() > OwnTestRules::MaxPictureSide || size.height() > OwnTestRules::MaxPictureSide
        || qint64(size.width()) * size.height() > MaxPicturePixels)
        return fail(error, refused(QStringLiteral("obraz %1 jest za duży (%2 × %3 pikseli).")
                                       .arg(name).arg(size.width()).arg(size.height())));
    if (size.width() < OwnTestRules::MinPictureWidth || size.height() < OwnTestRules::MinPictureHeight)
        return fail(error, refused(QStringLiteral("obraz %1 jest za mały.").arg(name)));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return fail(error, refused(QStringLiteral("obrazu %1 nie da się odczytać.").arg(name)));
    return true;
}

// Reads and checks every entry of an archive: the manifest and the test's files, by name.
bool readArchive(const QByteArray &archive, QHash<QString, QByteArray> *files, QJsonObject *manifest, QString *error)
{
    if (archive.size() > MaxArchiveSize)
        return fail(error, refused(QStringLiteral("plik jest za duży (%1 MB).").arg(archive.size() / (1024 * 1024))));
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &zerr);
    if (!src)
        return fail(error, refused(QStringLiteral("nie można go odczytać.")));
    Zip zip;
    zip.za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    zip_error_fini(&zerr);
    if (!zip.za) {
        zip_source_free(src);
        return fail(error, refused(QStringLiteral("to nie jest archiwum ZIP albo jest uszkodzone.")));
    }
    QStringList allowed = OwnTestFiles::fileNames();
    allowed << ManifestName;
    const zip_int64_t count = zip_get_num_entries(zip.za, 0);
    if (count < 0 || count > allowed.size())
        return fail(error, refused(QStringLiteral("zawiera %1 plików, a test ma najwyżej %2.").arg(count).arg(allowed.size())));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.za, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return fail(error, refused(QStringLiteral("jego spis plików jest uszkodzony.")));
        const QString name = QString::fromUtf8(st.name);
        // Only the test's own files, each once, at the top of the archive: no folders, no paths.
        if (!allowed.contains(name) || !ProgramDir::isPlainName(name))
            return fail(error, refused(QStringLiteral("zawiera plik „%1”, który nie należy do testu.").arg(name)));
        if (files->contains(name))
            return fail(error, refused(QStringLiteral("zawiera dwa razy plik „%1”.").arg(name)));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip.za, zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX) {
            const mode_t mode = mode_t(attributes >> 16);
            if (mode != 0 && !S_ISREG(mode))
                return fail(error, refused(QStringLiteral("„%1” nie jest zwykłym plikiem (dowiązanie lub folder).").arg(name)));
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(error, refused(QStringLiteral("plik „%1” jest zaszyfrowany.").arg(name)));
        const qint64 limit = limitOf(name);
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limit))
            return fail(error, refused(QStringLiteral("plik „%1” jest za duży.").arg(name)));
        // Read with a cap: the size in the directory may lie.
        zip_file_t *f = zip_fopen_index(zip.za, zip_uint64_t(i), 0);
        if (!f)
            return fail(error, refused(QStringLiteral("pliku „%1” nie da się rozpakować.").arg(name)));
        QByteArray bytes;
        char chunk[65536];
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            bytes.append(chunk, int(n));
            if (bytes.size() > limit)
                break;
        }
        zip_fclose(f);
        if (!ok)
            return fail(error, refused(QStringLiteral("pliku „%1” nie da się rozpakować (uszkodzony).").arg(name)));
        if (bytes.size() > limit)
            return fail(error, refused(QStringLiteral("plik „%1” po rozpakowaniu jest za duży.").arg(name)));
        total += bytes.size();
        if (total > MaxArchiveSize * 2)
            return fail(error, refused(QStringLiteral("po rozpakowaniu zajmuje za dużo miejsca.")));
        files->insert(name, bytes);
    }
    if (!files->contains(ManifestName))
        return fail(error, refused(QStringLiteral("brak opisu testu (%1).").arg(ManifestName)));
    for (const QString &name : {OwnTestFiles::ConfigName, OwnTestFiles::DescriptionName, OwnTestFiles::PictureName}) {
        if (!files->contains(name))
            return fail(error, refused(QStringLiteral("brak pliku %1.").arg(name)));
    }
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(files->value(ManifestName), &perr);
    *manifest = doc.object();
    if (perr.error != QJsonParseError::NoError || manifest->value(QStringLiteral("format")).toString() != Format)
        return fail(error, refused(QStringLiteral("opis testu jest nieczytelny.")));
    if (manifest->value(QStringLiteral("version")).toInt() > Version || manifest->value(QStringLiteral("version")).toInt() < 1)
        return fail(error, QStringLiteral("Ten test zapisano w nowszej wersji Orbivo; zaktualizuj program, aby go zaimportować."));
    // Every file the manifest lists is there with its digest.
    const QJsonObject digests = manifest->value(QStringLiteral("sha256")).toObject();
    for (auto it = files->cbegin(); it != files->cend(); ++it) {
        if (it.key() == ManifestName)
            continue;
        if (digests.value(it.key()).toString().toLatin1() != digest(it.value()))
            return fail(error, refused(QStringLiteral("plik „%1” nie zgadza się z opisem testu.").arg(it.key())));
    }
    for (const QString &name : {OwnTestFiles::PictureName, OwnTestFiles::BaseName}) {
        if (files->contains(name) && !pictureFits(files->value(name), name, error))
            return false;
    }
    return true;
}

} // namespace

QByteArray fingerprint(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &name : {OwnTestFiles::ConfigName, OwnTestFiles::DescriptionName, OwnTestFiles::PictureName}) {
        QByteArray bytes;
        readFile(ProgramDir::resolve(folder, name), limitOf(name), &bytes);
        hash.addData(digest(bytes));
    }
    return hash.result().toHex();
}

QByteArray zipOf(const QList<ZipEntry> &entries)
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    QByteArray result;
    if (out) {
        zip_source_keep(out);
        zip_t *za = zip_open_from_source(out, ZIP_TRUNCATE, &zerr);
        bool ok = za != nullptr;
        for (const ZipEntry &entry : entries) {
            if (!ok)
                break;
            zip_source_t *s = zip_source_buffer(za, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
            const zip_int64_t index = s ? zip_file_add(za, entry.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0) {
                if (s)
                    zip_source_free(s);
                ok = false;
            } else {
                zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.unixMode << 16);
            }
        }
        if (za && (!ok || zip_close(za) != 0)) {
            zip_discard(za);
            ok = false;
        }
        if (ok && zip_source_open(out) == 0) {
            zip_source_seek(out, 0, SEEK_END);
            const zip_int64_t size = zip_source_tell(out);
            zip_source_seek(out, 0, SEEK_SET);
            if (size > 0) {
                result.resize(int(size));
                if (zip_source_read(out, result.data(), zip_uint64_t(size)) != size)
                    result.clear();
            }
            zip_source_close(out);
        }
        zip_source_free(out);
    }
    zip_error_fini(&zerr);
    return result;
}

QByteArray pack(const QString &folder, QString *error)
{
    QString title, problem;
    if (!OwnTestFiles::check(folder, &title, nullptr, &problem)) {
        fail(error, QStringLiteral("Tego testu nie można wyeksportować: %1").arg(problem));
        return {};
    }
    QList<QPair<QString, QByteArray>> files;
    QJsonObject digests;
    for (const QString &name : OwnTestFiles::fileNames()) {
        const QString path = ProgramDir::resolve(folder, name);
        if (!QFileInfo(path).isFile())
            continue;
        QByteArray bytes;
        if (!readFile(path, limitOf(name), &bytes)) {
            fail(error, QStringLiteral("Tego testu nie można wyeksportować: plik %1 jest za duży albo nieczytelny.").arg(name));
            return {};
        }
        digests.insert(name, QString::fromLatin1(digest(bytes)));
        files.append({name, bytes});
    }
    const QJsonObject manifest{{QStringLiteral("format"), Format},
                               {QStringLiteral("version"), Version},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("sha256"), digests}};
    files.prepend({ManifestName, QJsonDocument(manifest).toJson(QJsonDocument::Indented)});

    QList<ZipEntry> entries;
    for (const auto &file : files)
        entries.append({file.first, file.second});
    QByteArray result = zipOf(entries);
    if (result.isEmpty())
        fail(error, QStringLiteral("Nie udało się spakować testu."));
    else if (result.size() > MaxArchiveSize) {
        fail(error, QStringLiteral("Test jest za duży, aby go udostępnić."));
        result.clear();
    }
    return result;
}

bool exportTo(const QString &folder, const QString &archivePath, QString *error)
{
    const QByteArray bytes = pack(folder, error);
    if (bytes.isEmpty())
        return false;
    QSaveFile f(archivePath);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return fail(error, QStringLiteral("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(archivePath), f.errorString()));
    return true;
}

bool unpackChecked(const QByteArray &archive, const QString &intoFolder, QString *title, QString *error)
{
    QHash<QString, QByteArray> files;
    QJsonObject manifest;
    if (!readArchive(archive, &files, &manifest, error))
        return false;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.key() == ManifestName)
            continue;
        QSaveFile f(QDir(intoFolder).filePath(it.key()));
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size() || !f.commit())
            return fail(error, QStringLiteral("Nie można zapisać pliku %1: %2").arg(it.key(), f.errorString()));
    }
    // The files as the test loader reads them, and the title the manifest promised.
    QString read, problem;
    if (!OwnTestFiles::check(intoFolder, &read, nullptr, &problem))
        return fail(error, refused(problem));
    if (read != manifest.value(QStringLiteral("title")).toString())
        return fail(error, refused(QStringLiteral("tytuł w opisie nie zgadza się z plikami testu.")));
    if (title)
        *title = read;
    return true;
}

bool importBytes(const QByteArray &archive, Existing existing, Imported *out, QString *error)
{
    if (!OwnTestLibrary::ensureRoot(error))
        return false;
    QTemporaryDir staging(QDir(OwnTestLibrary::root()).filePath(QStringLiteral(".import-XXXXXX")));
    if (!staging.isValid())
        return fail(error, QStringLiteral("Nie można zapisać testu w folderze %1.").arg(QDir::toNativeSeparators(OwnTestLibrary::root())));
    QString title;
    if (!unpackChecked(archive, staging.path(), &title, error))
        return false;
    Imported result;
    result.title = title;
    const OwnTestLibrary::Entry same = OwnTestLibrary::byTitle(title);
    QString target;
    if (!same.folder.isEmpty()) {
        if (fingerprint(same.folder) == fingerprint(staging.path())) {
            result.folder = same.folder;
            result.alreadyThere = true;
            if (out)
                *out = result;
            return true;
        }
        if (existing == Existing::Refuse)
            return fail(error, QStringLiteral("Masz już własny test o tytule „%1”. Zmień jego tytuł albo usuń go, "
                                              "zanim zaimportujesz ten.").arg(title));
        target = same.folder;
    }
    if (target.isEmpty())
        target = OwnTestLibrary::folderFor(title);
    QString old;
    if (QFileInfo::exists(target)) {
        // Moved aside under a hidden name (a listing never shows it) until the new one is in.
        old = QDir(OwnTestLibrary::root()).filePath(QStringLiteral(".stary-") + QFileInfo(staging.path()).fileName());
        if (!QDir().rename(target, old))
            return fail(error, QStringLiteral("Nie można zastąpić testu „%1”.").arg(title));
    }
    if (!QDir().rename(staging.path(), target)) {
        if (!old.isEmpty())
            QDir().rename(old, target);
        return fail(error, QStringLiteral("Nie można zapisać testu w folderze %1.").arg(QDir::toNativeSeparators(target)));
    }
    staging.setAutoRemove(false);
    SharedFile::shareTreeLikeFolder(target);
    if (!old.isEmpty())
        QDir(old).removeRecursively();
    result.folder = target;
    if (out)
        *out = result;
    return true;
}

bool importFrom(const QString &archivePath, Existing existing, Imported *out, QString *error)
{
    const QFileInfo info(archivePath);
    if (!info.isFile())
        return fail(error, QStringLiteral("Nie ma pliku %1.").arg(QDir::toNativeSeparators(archivePath)));
    if (info.size() > MaxArchiveSize)
        return fail(error, refused(QStringLiteral("plik jest za duży (%1 MB).").arg(info.size() / (1024 * 1024))));
    QFile f(archivePath);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Nie można otworzyć pliku %1: %2").arg(QDir::toNativeSeparators(archivePath), f.errorString()));
    const QByteArray bytes = f.read(MaxArchiveSize + 1);
    return importBytes(bytes, existing, out, error);
}

} // namespace OwnTestArchive
