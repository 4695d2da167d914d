#pragma once
// The factory library's source form: one small text file per preset, "key: value" metadata lines
// and "ParameterName=value" lines naming the instrument description's parameters by name. Every
// mistake an author can make (unknown name, value outside 0..1, a name given twice, a word that is
// not in the preset vocabulary) is reported with the file and line, so that a bad source stops the
// build instead of shipping a preset that loads wrong.
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::PresetCompiler
{
// A source mistake: "<file>:<line>: <what>".
class SourceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The parameters a preset may set, by name, with the description's default normalised value.
struct ParameterTable
{
    std::map<std::string, float> mDefaults;
    // The description's "instrument_version_generated", stamped into every preset.
    std::string mInstrumentVersion;
};

// Reads the instrument description (the "param" elements of its "vst" and "internal" sections);
// parameters kept out of presets (savedinpreset="false") and data blocks are left out. Throws
// std::runtime_error when the file cannot be read.
ParameterTable ReadParameterTable(const std::string& inDescriptionPath);

struct PresetSource
{
    std::string mFile;
    std::string mName;
    std::string mBank;
    std::string mType;
    std::string mSubtype;
    std::vector<std::string> mCharacteristics;
    std::string mAuthor;
    std::string mComment;
    // In file order.
    std::vector<std::pair<std::string, float>> mValues;
};

// Parses inText (the contents of inFile, named in errors) against inTable and the instrument
// preset vocabulary (type, its subtype, characteristic words). Throws SourceError.
PresetSource ParsePresetSource(const std::string& inText, const std::string& inFile,
                               const ParameterTable& inTable);
PresetSource ReadPresetSource(const std::string& inPath, const ParameterTable& inTable);
} // namespace Talvesk::PresetCompiler
