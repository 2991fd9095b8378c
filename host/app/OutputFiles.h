#pragma once

#include <QList>
#include <QString>

// The files a command reads and writes, told apart as the file system sees them: "./x.xml",
// "x.xml", a link to it, a hard link and the same file through a second mount of its folder (a
// bind mount) are one file. An output that names an input (or an earlier output)
// would replace it, so commands refuse such arguments before anything is written.
class OutputFiles {
public:
    struct Named {
        QString what; // how the command's usage names it: "FILE", "--report"
        QString path;
    };

    // What names the file: the canonical path of an existing file, else the canonical folder with
    // the file name, else (no such folder) the absolute, cleaned path.
    static QString identity(const QString& path);
    // The refusal of the first output that names the same file as an input or an earlier output;
    // empty when every output has a file of its own. Empty paths take no part.
    static QString clash(const QList<Named>& inputs, const QList<Named>& outputs);
    // Why the file could not be written there (a missing or write-protected folder, a folder, a
    // device or a write-protected file in its place); empty when it can. Writes nothing.
    static QString whyNotWritable(const QString& path);

private:
    // What tells the file apart: its device and inode, for a file not written yet those of its
    // folder with its name; identity() where neither exists.
    static QString fileKey(const QString& path);
};
