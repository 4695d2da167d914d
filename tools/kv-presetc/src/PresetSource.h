#pragma once
// The factory library's source form: one small text file per preset, "key: value" metadata lines
// and "ParameterName=value" lines naming the instrument description's parameters by name. Every
// mistake an author can make (unknown name, value outside 0..1, a name given twice, a word that is
// not in the preset vocabulary) is reported with the file and line, so that a bad source stops the
// build instead of shipping a preset that loads wrong.
//
// A macro line, keyed by the macro's name in lower case, lists the host parameters the macro
// drives and how far its full turn moves each from the preset's own value:
//   brightness: KelvaneVCF_Freq +0.25, KelvaneVCF_EnvAmt +0.2
#include <cstddef>
#include <cstdint>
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

// A macro of the description: its name (the key of its source lines in lower case) and how
// many destinations it can drive.
struct MacroSlot
{
    std::string mName;
    size_t mDestinations = 0;
};
// The key of a macro's source lines: its name in lower case.
std::string MacroKey(const MacroSlot& inMacro);

// The parameters a preset may set, by name, with the description's default normalised value.
struct ParameterTable
{
    std::map<std::string, float> mDefaults;
    // The description's "instrument_version_generated", stamped into every preset.
    std::string mInstrumentVersion;
    // Host parameter ids by name: the position in the "vst" section, as the product numbers it.
    std::map<std::string, int32_t> mHostIds;
    // "__Macro1", "__Macro2", ... in order, with their names and destination counts.
    std::vector<MacroSlot> mMacros;
};

// Reads the instrument description (the "param" elements of its "vst" and "internal" sections);
// parameters kept out of presets (savedinpreset="false") and data blocks are left out. Throws
// std::runtime_error when the file cannot be read, or when its "vst" section holds blocks,
// includes or conditions, which would number the host parameters otherwise.
ParameterTable ReadParameterTable(const std::string& inDescriptionPath);

// One destination of a macro line: a host parameter and the signed distance the macro's full
// turn moves it.
struct MacroDestination
{
    std::string mParam;
    float mDepth = 0.f;
};

struct MacroLine
{
    std::vector<MacroDestination> mDestinations;
    size_t mLine = 0;
};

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
    // By macro index (0 for "__Macro1").
    std::map<size_t, MacroLine> mMacros;
};

// Parses inText (the contents of inFile, named in errors) against inTable and the instrument
// preset vocabulary (type, its subtype, characteristic words). Throws SourceError.
PresetSource ParsePresetSource(const std::string& inText, const std::string& inFile,
                               const ParameterTable& inTable);
PresetSource ReadPresetSource(const std::string& inPath, const ParameterTable& inTable);
} // namespace Talvesk::PresetCompiler
