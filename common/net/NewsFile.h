#pragma once
// The news file (box/news2.txt): program version, news date and settings the site publishes.

#include <QList>
#include <QString>

namespace net {

struct NewsSetting {
    QString section;  // "UPDATE" for the key DATE, "set" for every other key
    QString key;
    QString value;
};

struct NewsFile {
    QString version;   // field 0; "" when the file was empty
    QString date;      // field 1, the news date as written
    QList<NewsSetting> settings;  // fields 2 to the last that hold a "="
    QString lastField; // compared as a whole with [set] BQKCGX
};

// The program's version as the library records it in [UPDATE] VER, and so as the news file must
// publish it (the two are compared as text): major + "." + minor + revision, each a decimal number
// without leading zeros, no dot between minor and revision ("2.0160" for 2.0.160).
QString versionRecordText(int major, int minor, int revision);
// The same from a version written "major.minor.revision" ("2.0.160"); a missing part counts 0.
QString versionRecordText(const QString& dottedVersion);

// Fields are split at "^"; a setting's key is the text before the first "=", its value the text
// between the first and the second "=".
NewsFile parseNewsFile(const QString& text);

// Whether a published setting may be written to sys.ini: its key only ASCII letters and digits, its
// value without a line break. Anything else could add sections or keys of its own to the file.
bool isPublishable(const NewsSetting& setting);

} // namespace net
