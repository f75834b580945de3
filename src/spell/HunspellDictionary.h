// A dictionary of the system's spelling library ("NAME.aff" and "NAME.dic"),
// checked before the library reads it, and loaded on a worker thread once
// per process.
#pragma once

#include "core/SpellChecker.h"

#include <future>
#include <memory>

class Hunspell;

class HunspellDictionary : public SpellDictionary {
public:
    // Larger files are no dictionaries (the Russian one is 3.5 MB).
    static constexpr qint64 kMaxDicBytes = 64 * 1024 * 1024;
    static constexpr qint64 kMaxAffBytes = 16 * 1024 * 1024;

    // Reads "`folder`/`name`.aff" and ".dic". Throws std::runtime_error with
    // the reason when either is missing, is no regular file, is empty or too
    // large, the .dic does not start with its word count, the .aff holds NUL
    // bytes, or its character set is neither UTF-8 nor ISO8859-1.
    HunspellDictionary(const QString &folder, const QString &name);
    ~HunspellDictionary() override;

    bool isCorrect(const QString &word) override;
    QStringList suggestions(const QString &word) override;

private:
    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true; // else ISO8859-1

    std::string encode(const QString &word) const;
};

// What loading a dictionary gave: the dictionary, or why there is none.
struct DictionaryLoad {
    std::shared_ptr<SpellDictionary> dictionary;
    bool missing = false; // the files are not there (rather than damaged)
    QString problem;
};

// Starts loading on a worker thread, or hands out the load already started
// for the same files; the result is kept until the process ends.
std::shared_future<DictionaryLoad> loadDictionary(const QString &folder, const QString &name);
