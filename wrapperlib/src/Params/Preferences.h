#pragma once
// The persistent settings of one instrument slot: the values of the parameters flagged
// "savedinpreffile" (they survive presets and host projects) and named editor settings, kept in
// "<folder>/tmp/plugin.pref.xml".
//
// The user's file is never lost: a save writes a sibling temporary file and renames it over the
// old one, and a file that could not be read is kept as "plugin.pref.xml.bad" before the next
// save replaces it. Numbers are written and read the same way whatever the host's locale.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
class Preferences
{
public:
    using FloatParams = std::vector<std::pair<std::string, float>>;
    using DataParams = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

    Preferences() = default;
    Preferences(const Preferences&) = default;
    Preferences& operator=(const Preferences&) = default;
    virtual ~Preferences() = default;

    // The file becomes "tmp/plugin.pref.xml" in the folder of inPath (its text up to the last
    // "/" or "\"). A path without a folder, or in the root folder, leaves no file: Load and Save
    // then fail, so the system's shared "/tmp" is never written.
    void SetFolder(const std::string& inPath);
    const std::string& GetFilePath() const { return mFilePath; }

    // Replace the first entry of that name, else append one.
    void SetParamFloat(const std::string& inName, float inValue);
    void SetParamData(const std::string& inName, const void* inData, size_t inLength);

    // In insertion order; a loaded file with repeated names keeps every entry.
    const FloatParams& GetFloatParams() const { return mFloatParams; }
    const DataParams& GetDataParams() const { return mDataParams; }
    // Editor settings, read and written by name.
    std::map<std::string, float>& GuiValues() { return mGuiValues; }
    std::map<std::string, std::string>& GuiStrings() { return mGuiStrings; }

    // Empties every collection, then reads the file. False (logged) for a missing file (normal
    // on first use), a file that cannot be parsed, or an element without its required
    // attributes; the entries read before such an element stay. Never throws.
    bool Load();
    // Writes every collection. False (logged) when the file cannot be written; the previous file
    // is then unchanged. Never throws.
    bool Save();

private:
    // Renames a file that the last Load could not read out of the way; false when that fails.
    bool KeepUnreadableFile();

    FloatParams mFloatParams;
    DataParams mDataParams;
    std::map<std::string, float> mGuiValues;
    std::map<std::string, std::string> mGuiStrings;
    std::string mFilePath;
    bool mFileUnreadable = false;
};
} // namespace Talvesk::WrapperLib
