// Ini files held in memory: named sections of key=value lines, string and
// integer look-ups, and a save about one second after the first unsaved
// change (later changes do not postpone it) or at destruction.
//
// A setting that would not read back as the same one setting is refused,
// not escaped: a line break in a section, key or value would let the text
// add sections and keys of its own (old files carry no escapes, so an
// escape character would change what they mean).
#pragma once

#include <map>
#include <string>

#include "mThing.h"

namespace Qor {

class mIniFile : public mThing {
public:
    class iniTimer;

    // Never fails: a missing or unreadable file gives empty contents.
    explicit mIniFile(char const* name);
    ~mIniFile() override;
    mIniFile(mIniFile const&) = delete;
    mIniFile& operator=(mIniFile const&) = delete;

    void reload();

    // The stored characters (valid until the value is replaced, the file is
    // reloaded or destroyed), or def itself.
    char const* getStr(char const* section, char const* key, char const* def);
    // atoi of the stored value; def only when the entry is missing.
    int getInt(char const* section, char const* key, int def);
    // strtoul base 0 of the stored value, as a 32-bit int.
    int getNum(char const* section, char const* key, int def);

    // False, and the stored setting left as it was, when the setting would
    // not read back as written (see isStorable).
    bool setStr(char const* section, char const* key, char const* value);
    bool setInt(char const* section, char const* key, int value);

    // A value holds no CR or LF (NUL cannot reach it: it ends the text).
    static bool isStorableValue(char const* value);
    // Also: the section is not empty and holds no ']'; the key is not
    // empty, has no blanks at its ends, holds no '=' and does not start
    // with '[', '#' or ';'.
    static bool isStorable(char const* section, char const* key, char const* value);

    // Writes the file when dirty: "<name>.tmp" then renamed over the file.
    // The dirty flag stays set when the write fails. True when nothing was
    // left unsaved.
    bool saveData();

    bool isDirty() const { return dirty; }
    bool isSavePending() const { return pending != nullptr; }

private:
    friend class iniTimer;
    void startDelayedSave();

    typedef std::map<std::string, std::string> keyMap;
    std::string fileName;
    bool dirty = false;
    std::map<std::string, keyMap> contents;
    iniTimer* pending = nullptr;
    bool failureLogged = false;
    bool refusalLogged = false;
};

} // namespace Qor
