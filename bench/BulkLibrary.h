#pragma once
// The large libraries the benchmarks measure, built once and kept beside the benchmark: rows go
// in first with the search index's triggers left out, the index is made afterwards in one pass
// (reopening the file does it), and the file is stamped with a format number so that a later run
// reuses it, or builds it again when the generator has changed.

#include "common/store/Library.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace bench {

// Whether the file at `path` is a finished library of generator format `format`.
inline bool bulkLibraryUsable(const QString& path, int format)
{
    if (!QFileInfo::exists(path))
        return false;
    SQLite::Database probe(path.toStdString(), SQLite::OPEN_READONLY);
    return probe.execAndGet("PRAGMA user_version").getInt() == 1000 + format;
}

class BulkLibrary {
public:
    // Starts the library beside `path` (path + ".building"); the file at `path` stays as it is
    // until finish().
    BulkLibrary(const QString& path, int format) : m_path(path), m_building(path + ".building"), m_format(format)
    {
        for (const QString& f : {m_building, m_building + "-wal", m_building + "-shm"})
            QFile::remove(f);
        store::shutdownLibrary();
        m_library.emplace(m_building);
        if (!*m_library)
            throw std::runtime_error("cannot create the benchmark library");
        m_library->db().exec("DROP TRIGGER TX_SM_AI; DROP TRIGGER TX_SM_AD; DROP TRIGGER TX_SM_AU;"
                             "DROP TABLE TX_SM3; DROP TABLE TX_SM1; DROP TABLE TX_SM1_TODO; PRAGMA synchronous=OFF;");
    }

    SQLite::Database& db() { return m_library->db(); }

    // Makes the search index, stamps the format and puts the file at `path`.
    void finish()
    {
        m_library.reset();
        store::shutdownLibrary();
        m_library.emplace(m_building);
        if (!*m_library)
            throw std::runtime_error("cannot index the benchmark library");
        m_library->db().exec("PRAGMA user_version=" + std::to_string(1000 + m_format));
        m_library->db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
        m_library.reset();
        store::shutdownLibrary();
        QFile::remove(m_path);
        if (!QFile::rename(m_building, m_path))
            throw std::runtime_error("cannot keep the benchmark library");
    }

private:
    QString m_path;
    QString m_building;
    int m_format;
    std::optional<store::LibraryScope> m_library;
};

} // namespace bench
