/*
 * Finds out whether two path arguments lead to one file by reducing each path to a key: identity
 * resolves links, fileKey asks the file system about the result, and clash looks the keys up in a
 * hash.
 */
#include "OutputFiles.h"

#include "host/services/FileAccess.h"
#include "platform/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

QString OutputFiles::identity(const QString& path)
{
    // canonicalFilePath is empty for a link without an existing target, so such links are followed
    // step by step; the bound of 40 ends the walk when links form a circle.
    QFileInfo info(path);
    // A link to a file not yet written is written through (as the atomic save does): it names
    // its target.
    for (int depth = 0; depth < 40 && info.isSymLink() && !info.exists(); ++depth) info.setFile(info.symLinkTarget());
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) return canonical;
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty()) return folder + QLatin1Char('/') + info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

QString OutputFiles::fileKey(const QString& path)
{
    const QString resolved = identity(path);
    struct stat st { };
    if (::stat(QFile::encodeName(resolved).constData(), &st) == 0) return QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino);
    // With the folder on device 5, inode 12, a new a.txt gets "5:12/a.txt"; the slash keeps it
    // apart from the key of an existing file.
    const QFileInfo info(resolved);
    if (::stat(QFile::encodeName(info.absolutePath()).constData(), &st) == 0)
        return QStringLiteral("%1:%2/%3").arg(st.st_dev).arg(st.st_ino).arg(info.fileName());
    return resolved;
}

QString OutputFiles::clash(const QList<Named>& inputs, const QList<Named>& outputs)
{
    QHash<QString, Named> taken;
    // Two inputs may share a file, as reading it twice harms nothing; the later one then stands in
    // the message.
    for (const Named& in : inputs)
        if (!in.path.isEmpty()) taken.insert(fileKey(in.path), in);
    for (const Named& out : outputs) {
        if (out.path.isEmpty()) continue;
        const QString key = fileKey(out.path);
        const auto it = taken.constFind(key);
        if (it != taken.constEnd())
            return QStringLiteral("%1 %2 names the same file as %3 %4; writing it would replace that file, so nothing was done. "
                                  "Name another file.")
                .arg(out.what, out.path, it->what, it->path);
        taken.insert(key, out);
    }
    return {};
}

QString OutputFiles::whyNotWritable(const QString& path)
{
    try {
        FileAccess::checkWritable(path, QStringLiteral("quorin-host"));
    } catch (const com::Error& e) {
        return e.description();
    }
    return {};
}
