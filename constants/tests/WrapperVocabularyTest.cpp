// The wrapper and browser vocabulary against the values the system's files, peers and stored
// presets rely on: texts byte for byte, counts, orders and odd spellings, and the rules over the
// tables at their edge cases.
#include <gtest/gtest.h>

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/text/PipeMessageKeys.h"
#include "constants/ControllerCoreConstants.h"
#include "constants/MidiNoteNames.h"
#include "constants/ParameterActionKeys.h"
#include "constants/ParameterSelectorKeys.h"
#include "constants/PluginMainConstants.h"
#include "constants/PresetParamKeys.h"
#include "constants/PresetVocabulary.h"
#include "constants/SharedUnitConstants.h"
#include "constants/TutorialVocabulary.h"

namespace
{
using namespace Talvesk;
namespace PV = PresetVocabulary;

struct Row
{
    const char* mKey;
    const char* mValues; // joined with "|"
};

// Puts a bar before each name but the first, so "Sweeps" and "Risers" become "Sweeps|Risers", a
// single name has no bar and an empty span gives an empty text. A name that itself held a bar
// could not be told from two names, so the vocabulary words must not contain one.
std::string Joined(std::span<const std::string_view> inNames)
{
    std::string text;
    for (std::size_t i = 0; i < inNames.size(); ++i)
        text += (i == 0 ? "" : "|") + std::string(inNames[i]);
    return text;
}

// Turns a vocabulary table into pairs of key and joined values. The rows stay in the table's own
// iteration order, so comparing the result with SortedRows checks the order of the keys as well as
// the contents. The texts are copied, and the result does not depend on the table afterwards.
template <typename Table> std::vector<std::pair<std::string, std::string>> Rows(const Table& inTable)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [key, names] : inTable)
        rows.emplace_back(std::string(key), Joined(names));
    return rows;
}

// The Part's rows in byte-wise key order, as an ordered map iterates them.
template <std::size_t N>
std::vector<std::pair<std::string, std::string>> SortedRows(const Row (&inRows)[N])
{
    // The map does the sorting, which lets the typed rows below stand in any order. A key typed
    // twice would keep only its later row.
    std::map<std::string, std::string> sorted;
    for (const Row& row : inRows)
        sorted[row.mKey] = row.mValues;
    return {sorted.begin(), sorted.end()};
}

// An id that selects the instrument vocabulary. The tests pair it with kAnEffect, because the same
// word can give different answers: "Sweeps" belongs to "Sound Effects" for this id and to
// "Transition" for the effect.
constexpr uint32_t kKelvane = 68;
// An effect product with channel variations.
constexpr uint32_t kAnEffect = 95;

// The Part's tables, typed from it.
const Row kInstrumentTypesOfThePart[] = {
    {"Bass", "Bass Line|Hard Bass|Plucked Bass|Soft Bass|Sub Bass"},
    {"Brass & Winds", "Brass Acoustic|Brass Hybrid|Brass Synth|Winds Acoustic|Winds Hybrid|Winds Synth"},
    {"Keys", "Classic Synth Keys|Lofi Keys|Evolving Keys|Percussive Keys|Plucked Keys|Bells|Mallets"},
    {"Lead", "Solo Lead|Poly Lead|Big Lead|Hard Lead|Soft Lead|Percussive Lead|Plucked Lead|Dirty Lead|Synced Lead"},
    {"Pad", "Choir|Atmosphere|Classic Synth Pad|Evolving Pad|Bright Pad|Strings Pad"},
    {"Drums", "Clap|Cowbell|Cymbal|High Hat|Kick|Drum Kit|Snare|Tom|Percussion|Creative Drums|Drum Loop"},
    {"Sound Effects", "Ambient SFX|Nature Sounds|Soundtrack|Noise|Creative SFX|Machines|Hit|Sweeps|Drone"},
    {"Sequence", "Arpeggio|Rhythmic Sequence|Noise Sequence|Melodic Sequence"},
    {"Strings", "Bowed Strings|Plucked Strings|String Ensemble|Guitar"},
    {"Piano", "Acoustic Grand|Acoustic Upright|Hybrid|Percussive"},
    {"Electric Piano", "Clavinet|Classic EP|Creative EP|Digital Piano"},
    {"Organ", "Combo Organ|Synth Organ|Tonewheel Organ|Pipe Organ"},
    {"Vocal", "Real Choir|Synth Choir|Vocoder"},
    {"Template", ""},
    {"Custom", ""},
};
// The order of the rows is free, but the order of the values inside a row is checked. Some
// subtypes appear under two types: "Doubler" under "Delay" and "Pitch", "Enhancer" under "Other"
// and "Stereo". "Template" is both a type and a subtype of "Other". The lookup from subtype to
// type has to settle these, and its test below names the winners.
const Row kEffectTypesOfThePart[] = {
    {"EQ", "Classic EQ|Dynamic EQ|Graphical EQ|Loudness Curve|M/S EQ|Resonant EQ|Telephone FX|Tilt|Vocal Presence"},
    {"Filter", "Bandpass|Comb Filter|Envelope Filter|Formant|High pass|Low pass|Modulated Filter|Multimode Filter|Notch Filter|Sequenced Filter|Static Filter|Wah FX"},
    {"Dynamics", "Clipper|Compressor|De-Esser|Ducker|Expander|Gate|Glue Comp|Limiter|Multiband Comp|Levelling|Transient Shaper|Wobble"},
    {"Reverb", "Ambience Reverb|Chamber|Church Reverb|Early Reflections|FX Reverb|Gated Reverb|Hall|IR Reverb|Non Linear|Plate|Reverse Reverb|Room|Spring|Studio Reverb"},
    {"Delay", "Analog Delay|Creative Delay|Digital Delay|Doubler|Looper|M/S Delay|Modulated Delay|Multi-tap Delay|Ping-Pong Delay|Slap Delay|Tape Delay"},
    {"Modulation", "Chorus|Flanger|Rotator|Panner|Phaser|Ring Mod|Sequenced Modulation|Tremolo|Vibrato|Frequency Shifter"},
    {"Distortion", "Bass Amp|Bitcrusher|Cabinet & Speaker|Feedback|Fuzz|Guitar Amp|Multiband Distortion|Overdrive|Preamp|Saturation|Tube Distortion|Waveshaper"},
    {"Pitch", "Arpeggiator|Pitch Shifter|Doubler|Granular|Harmonizer|MicroShift|Pitch Correction|Octaver|Unison/Spread|Vocoder|Tape Stop"},
    {"Utilities", "Audio Repair|Dithering|Gain|Metering|Noise Reduction|Signal Generator|Tuner|Modulator|Phase Correction"},
    {"FX Chain", "Bus Processing|Channel Strip|Mastering|Mixing|Multi FX"},
    {"Other", "Enhancer|Exciter|Imaging|Mechanical|Phase Shifter|Spectral FX|Sub Bass|Surround|Tape|Template|Time Stretch|Vinyl"},
    {"Rhythmic", "Gated Rhythm|Stutter|Beat Repeat|Groove & Swing|Sequenced"},
    {"Transition", "Sweeps|Risers"},
    {"Texture", "Crackles|Ambiance|Slow Movement|Reverse"},
    {"Stereo", "Enhancer|Modulated Stereo"},
    {"Experimental", "Glitches|Sci-Fi"},
    {"Template", ""},
    {"Custom", ""},
};
// The blank before "Ad Libs" belongs to the value, and a later test depends on it. Genres with a
// slash have no blanks around it here, as in "Dub/Reggae", while the effect table writes "Dub /
// Reggae"; the two spellings are not interchangeable, since values are matched exactly.
const Row kInstrumentCharacteristicsOfThePart[] = {
    {"Characteristics", "Acoustic|Additive| Ad Libs|Amp|Analog|Arpeggiated|Chord|Delay|Digital|Distorted|Dry|Ensemble|Evolving|Filtered|FM|Gated|Glide|Glitch|Granular|Hoover|Hybrid|Layered|Leslie|Long|Multi/Split|Natural|Noise|Phrases|Processed|Random|Reese|Reverb|Reversed|Rise|Sample-based|Sequence/Loop|Short|Slow Attack|Solo|Stab|Synced|Synth|Transient|Tribute|Vibrato|Wah"},
    {"Styles", "Acid|Airy|Atmospheric|Bizarre|Bright|Classic|Clean|Complex|Dark|Deep|Dirty|Funky|Hard|Harsh|Huge|Mellow|Melodic|Punchy|Sad|Sharp|Simple|Soft|Soundscape|Thin|Warm"},
    {"Genres", "60s|70s|80s|90s|Ambient|Bass Music|Berlin|Breakbeat|Chiptune|Cinematic|Classical|Disco|Detroit|Downtempo|Drum & Bass|Dub/Reggae|Dubstep|Electro|Experimental|Footwork|Funk|Fusion|Future Bass|Game Audio|Grime|Hard Techno|Heavy Metal|Hip Hop/Trap|House|IDM|Industrial|Indie Dance|Jazz/Blues|Jungle|Latin|Lofi|Minimal|Modern|Pop|Psytrance|Reggaeton|Rock|Soundtrack|Soul/R&B|Synthwave|Techno|Trance|Trip Hop|Tropical House|UK Garage|World"},
};
// Both genre lists have 51 entries but are not the same list: "Neo-Classical" is found only here
// and "Latin" only among the instruments, and "Detroit" and "Disco" stand in the opposite order.
// An equal count therefore proves nothing about equal contents.
const Row kEffectCharacteristicsOfThePart[] = {
    {"Characteristics", "Acoustic|Bass|Digital|Distorted|Drums|Envelope Follower|Evolving|Feedback|Filtered|Gated|Guitar|Keys|LFO|Long Release|Mechanical|Mono|Noise|Orchestral|Parallel|Piano|Plucks|Random|Resonant|Reverse|Rhythmic|Rotating|Sequenced|Short Tail|Side Chain|Solid State|Sound Effects|Synth|Tempo-Synced|Threshold|Transformer|Transient|Triggered|Tube|Vocals"},
    {"Styles", "Airy|Atmospheric|Bizarre|Bright|Chaotic|Dark|Dusty|Fast|Glitchy|Harsh|Hissy|Hypnotic|Loud|Lush|Mellow|Metallic|Piercing|Pulsating|Sci-Fi|Shimmer|Slammed|Slow|Subtle|Thick|Thin|Warm|Wide"},
    {"Genres", "60s|70s|80s|90s|Ambient|Bass Music|Berlin|Breakbeat|Chiptune|Cinematic|Classical|Detroit|Disco|Downtempo|Drum & Bass|Dub / Reggae|Dubstep|Electro|Experimental|Footwork|Funk|Fusion|Future Bass|Game Audio|Grime|Hard Techno|Heavy Metal|Hip Hop / Trap|House|IDM|Indie Dance|Industrial|Jazz / Blues|Jungle|Lofi|Minimal|Modern|Neo-Classical|Pop|Psytrance|Reggaeton|Rock|Soul / R&B|Soundtrack|Synthwave|Techno|Trance|Trip Hop|Tropical House|UK Garage|World"},
};
// Codes 0 to 47 without 41, which makes 47 rows. The texts are compared byte for byte, so a
// spelling such as "shoud" and the blank at the end of the first title have to match the table.
const std::pair<int32_t, const char*> kTitlesOfThePart[] = {
    {0, "Comment shoud start with a capital letter "},
    {1, "Comment shoud finish with '.'"},
    {2, "[Preset] invalid [( ] instead of [(]"},
    {3, "[Preset] invalid [ )] instead of [)]"},
    {4, "[Preset] name should not contain _"},
    {5, "[Preset] All word should start with a capital letter"},
    {6, "Pack name should not contain _"},
    {7, "Invalid Instrument Variation"},
    {8, "Invalid Factory for file"},
    {9, "Invalid Favorite for file"},
    {10, "Invalid Styles"},
    {11, "Invalid Subtype"},
    {12, "Macro - invalid min or max value"},
    {13, "Macro - corrupted macro on main slot"},
    {14, "Solvarra - All parts should be ON in the studio"},
    {15, "Invalid param __STATE__RESERVED__ on the preset"},
    {16, "Preset have custom SVR control panel assignments"},
    {17, "Guideline"},
    {18, "All pack word should start with a capital letter"},
    {19, "Comment must have at least 20 characters"},
    {20, "No comments"},
    {21, "Pack name length should be"},
    {22, "Invalid Type"},
    {23, "Invalid Sound Designer"},
    {24, "Invalid Tribute Artist"},
    {25, "Invalid Pack"},
    {26, "Invalid PackName for file"},
    {27, "Invalid PresetName for file (does not match the filesystem)"},
    {28, "The sample used by the preset cannot be found on the filesystem"},
    {29, "The preset name shouldn't contain the word \"Vorlach\""},
    {30, "Invalid char in preset name"},
    {31, "Filename Check not passed"},
    {32, "Preset name is too long"},
    {33, "Invalid char in sample name"},
    {34, "Invalid file"},
    {35, "Invalid Mode for Solvarra preset file"},
    {36, "Invalid PresetData Version for file"},
    {37, "Invalid PresetDataVersion for file"},
    {38, "Invalid Header Boost for file"},
    {39, "Invalid Metadata PlaylistPreset for file"},
    {40, "Invalid Instrument ID"},
    {42, "Error in algorithm"},
    {43, "Invalid Preset Data for file"},
    {44, "Preset's comment may contain spell errors"},
    {45, "Preset's name may contain spell errors"},
    {46, "Missing or Invalid instrument version"},
    {47, "Preset contains negative parameter values"},
};

TEST(WrapperVocabularyTest, CountsAndLengthsOfTheTables)
{
    struct Case
    {
        const char* mWhat;
        std::size_t mSize;
        std::size_t mExpected;
    };
    // For texts the number is a length that can be counted: 26 + 26 letters, 10 digits and 12
    // signs make the 74 name characters, and "22 serialization::archive" has 2 + 1 + 22 = 25. For
    // tables it is the number of entries, and for the characteristics, styles and genres the
    // number of values under one key. The catalogue count is a number already and is only cast.
    const Case cases[] = {
        {"name characters", SharedUnitConstants::kNameCharacters.size(), 74},
        {"extra text characters", SharedUnitConstants::kExtraTextCharacters.size(), 13},
        {"attribute assign patterns", SharedUnitConstants::kAttributeAssignPatterns.size(), 4},
        {"quote", SharedUnitConstants::kQuote.size(), 1},
        {"text styles", SharedUnitConstants::kTextStyleNames.size(), 11},
        {"text styles by name", SharedUnitConstants::kTextStyleByName.size(), 11},
        {"text style names of", SharedUnitConstants::kTextStyleNameOf.size(), 11},
        {"text style choices", SharedUnitConstants::kTextStyleChoice.size(), 11},
        {"switch states", SharedUnitConstants::kSwitchStateByName.size(), 2},
        {"easings", EasingNames::kEasingNames.size(), 31},
        {"reserved device names", ReservedDeviceNames::kReservedDeviceNames.size(), 22},
        {"browser selection params", SharedUnitConstants::kBrowserSelectionParams.size(), 5},
        {"processor class id", SharedUnitConstants::kProcessorClassId.size(), 16},
        {"catalogue rows", static_cast<std::size_t>(kInstrumentCount), 105},
        {"name overrides", InstrumentNameOverrides.size(), 10},
        {"successors", InstrumentSuccessors.size(), 11},
        {"instrument types", PV::InstrumentTypes.size(), 15},
        {"effect types", PV::EffectTypes.size(), 18},
        {"type display order", PV::TypeDisplayOrder.size(), 15},
        {"instrument characteristics", PV::InstrumentCharacteristics.At("Characteristics").size(),
         46},
        {"instrument styles", PV::InstrumentCharacteristics.At("Styles").size(), 25},
        {"instrument genres", PV::InstrumentCharacteristics.At("Genres").size(), 51},
        {"effect characteristics", PV::EffectCharacteristics.At("Characteristics").size(), 39},
        {"effect styles", PV::EffectCharacteristics.At("Styles").size(), 27},
        {"effect genres", PV::EffectCharacteristics.At("Genres").size(), 51},
        {"type remaps", PV::LegacyTypeRemap.size(), 6},
        {"characteristic remaps", PV::LegacyCharacteristicRemap.size(), 14},
        {"validation titles", PV::ValidationMessages.size(), 47},
        {"validation fixes", PV::ValidationFixes.size(), 5},
        {"MIDI note names", MidiNoteNames::kMidiNoteNames.size(), 128},
        {"pipe prefix", PipeMessageKeys::kNamedPipePrefix.size(), 17},
        {"archive signature", ControllerCoreConstants::kTextArchiveSignature.size(), 25},
        {"tutorial conditions", TutorialVocabulary::TutorialConditionKinds.size(), 2},
        {"liked marker", PresetParamKeys::kLikedMarker.size(), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mSize, c.mExpected) << c.mWhat;
}

TEST(WrapperVocabularyTest, SharedUnitConstantsHoldTheirValues)
{
    using namespace SharedUnitConstants;
    EXPECT_EQ(kNameCharacters,
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'");
    // The C++ escapes at the end stand for one backslash and one quote, so the text has 13
    // characters. None of them is a name character, which is what separates a name field from a
    // free-text field.
    EXPECT_EQ(kExtraTextCharacters, "+,;:!?=<>#/\\\"");
    EXPECT_EQ(kBankImageName, "__Bank_Image");
    // The four patterns cover an equals sign before a quote with a blank on neither side, after
    // it, before it and on both sides. The index fixes that order.
    EXPECT_EQ(kAttributeAssignPatterns[0], "=\"");
    EXPECT_EQ(kAttributeAssignPatterns[1], "= \"");
    EXPECT_EQ(kAttributeAssignPatterns[2], " =\"");
    EXPECT_EQ(kAttributeAssignPatterns[3], " = \"");
    EXPECT_EQ(kQuote, "\"");

    const std::vector<std::string_view> styles(kTextStyleNames.begin(), kTextStyleNames.end());
    EXPECT_EQ(styles, (std::vector<std::string_view>{"title", "header", "body", "header2", "body2",
                                                     "header3", "body3", "tips", "image",
                                                     "maintitle", "above-header"}));
    EXPECT_EQ(*kTextStyleByName.Find("above-header"), kAboveHeaderStyle);
    EXPECT_EQ(*kTextStyleByName.Find("maintitle"), kMaintitleStyle);
    EXPECT_FALSE(kTextStyleByName.Contains("Title"));
    EXPECT_FALSE(kTextStyleByName.Contains("header4"));
    // The position in the list is the style's number. For each of the 11, the number must lead to
    // the same name and the choice table must return the number itself; "title" is 0 and
    // "above-header" is 10. A style inserted in the middle would shift the numbers after it.
    for (int32_t style = 0; style < 11; ++style)
    {
        EXPECT_EQ(*kTextStyleNameOf.Find(style), styles[static_cast<std::size_t>(style)]);
        EXPECT_EQ(*kTextStyleChoice.Find(style), style);
    }

    EXPECT_EQ(*kSwitchStateName.Find(kSwitchOn), "SwitchOn");
    EXPECT_EQ(*kSwitchStateName.Find(kSwitchOff), "SwitchOff");
    EXPECT_EQ(*kSwitchStateByName.Find("SwitchOff"), 2);
    EXPECT_FALSE(kSwitchStateByName.Contains("SwitchOn "));

    // Some texts occur twice under different constants, such as "path" and "name" for the kLegacy
    // attributes and for the JSON keys. Each has its own row, so changing one format cannot
    // quietly change the other. "Playlist", "Playlists" and "playlist" are likewise three
    // constants, told apart by case or by one letter.
    const std::pair<std::string_view, const char*> names[] = {
        {kLegacyProjectsFolder, "projects"},
        {kLegacyProjectInfoFile, "project_info.xml"},
        {kLegacyProjectsBackupFile, "ProjectsBackup.zip"},
        {kLegacyPlaylistFolder, "Playlist"},
        {kLegacyConcertFile, "plugin.concert.xml"},
        {kPlaylistsFolder, "Playlists"},
        {kLegacyProjectExtension, ".tplst"},
        {kLegacyConcertExtension, ".svconcert"},
        {kLegacyPlaylistElement, "playlist"},
        {kLegacyPresetElement, "preset"},
        {kLegacyPathAttribute, "path"},
        {kLegacyNameAttribute, "name"},
        {kLegacyNotesAttribute, "notes"},
        {kJsonVersionKey, "version"},
        {kJsonNameKey, "name"},
        {kJsonDisplayNameKey, "display_name"},
        {kJsonPathKey, "path"},
        {kJsonIdxKey, "idx"},
        {kJsonUuidKey, "uuid"},
        {kJsonColorKey, "color"},
        {kJsonShowInMenuKey, "show_in_menu"},
        {kJsonDateAddedKey, "date_added"},
        {kJsonInstrumentKey, "instrument"},
        {kJsonPresetsKey, "presets"},
        {kJsonSongsKey, "songs"},
        {kJsonIsPreviewKey, "is_preview"},
        {kLegacyNodeName, "##LEGACY"},
        {kRootNodeName, "##ROOT"},
    };
    for (const auto& [value, expected] : names)
        EXPECT_EQ(value, expected);
    const std::vector<std::string_view> selection(kBrowserSelectionParams.begin(),
                                                  kBrowserSelectionParams.end());
    EXPECT_EQ(selection, (std::vector<std::string_view>{"selected-item", "pre-selected-item",
                                                        "selected-item-name",
                                                        "pre-selected-item-name",
                                                        "legacy-activated"}));
    // The id is 16 bytes with no terminator, so the text is built from the two ends of the array;
    // reading it as a C string would run past the last byte.
    EXPECT_EQ(std::string(kProcessorClassId.begin(), kProcessorClassId.end()), "dbnGXOTEKLV3Proc");
}

TEST(WrapperVocabularyTest, EasingAndReservedNamesAtTheirEdges)
{
    // An unknown name gives 0, the same number as "linear", so the result cannot tell a fallback
    // from a real match. Names match whole and with their case: "BounceEaseInOut" is 30, the last
    // of the 31, while the lower-case form and the bare "Bounce" fall back to 0.
    const std::pair<const char*, int32_t> easings[] = {
        {"linear", 0}, {"", 0},          {"Bounce", 0},           {"BounceEaseInOut", 30},
        {"Linear", 0}, {"InQuad", 1},    {"ElasticEaseInOut", 24}, {"bounceeaseinout", 0},
    };
    for (const auto& [name, type] : easings)
        EXPECT_EQ(EasingNames::GetEasingFromName(name), type) << name;

    // The check ignores case but needs the whole text: a longer word, an added extension or a
    // leading blank makes it a different name. The port numbers 0 and 10 are outside the reserved
    // ones, so "COM0" and "COM10" are accepted.
    const std::pair<const char*, bool> reserved[] = {
        {"com1", true},  {"COM1", true},     {"Lpt9", true}, {"nul", true},
        {"COM0", false}, {"LPT0", false},    {"CONSOLE", false}, {"COM10", false},
        {"CON.txt", false}, {" CON", false},
    };
    for (const auto& [name, refused] : reserved)
        EXPECT_EQ(ReservedDeviceNames::IsReservedDeviceName(name), refused) << name;

    // A name field takes blanks, apostrophes, ampersands and brackets, and refuses commas and
    // plus signs, which a free-text field takes.
    const std::string freeText = std::string(SharedUnitConstants::kNameCharacters) +
                                 std::string(SharedUnitConstants::kExtraTextCharacters);
    for (const char* name : {"My Pad (2)", "Tom's & {Jerry} [x]"})
        EXPECT_TRUE(SharedNameConstants::HasOnlyCharacters(name, SharedUnitConstants::kNameCharacters))
            << name;
    // The comma and plus come from the extra characters, so the same text fails the name check and
    // passes against the two lists joined.
    for (const char* text : {"a,b", "a+b"})
    {
        EXPECT_FALSE(SharedNameConstants::HasOnlyCharacters(text, SharedUnitConstants::kNameCharacters))
            << text;
        EXPECT_TRUE(SharedNameConstants::HasOnlyCharacters(text, freeText)) << text;
    }
}

TEST(WrapperVocabularyTest, PluginMainUnitKeysAndTheFallbackDescription)
{
    using namespace PluginMainConstants;
    // The prefixes and the full names are separate constants: "drop-" and "inner-" put before
    // "shadow" give "drop-shadow" and "inner-shadow". If a prefix or the base word changes, the
    // full names must change with it, and the rows here check both forms.
    const std::pair<std::string_view, const char*> keys[] = {
        {kShadowKey, "shadow"},
        {kShadowColorKey, "shadow-color"},
        {kShadowRadiusKey, "shadow-radius"},
        {kShadowOffsetKey, "shadow-offset"},
        {kDropPrefix, "drop-"},
        {kInnerPrefix, "inner-"},
        {kUseCacheKey, "use-cache"},
        {kOnKey, "on"},
        {kDropShadowFx, "drop-shadow"},
        {kDropShadowAllowApproximationKey, "drop-shadow-allow-approximation"},
        {kInnerShadowFx, "inner-shadow"},
        {kInnerShadowOverChildrenKey, "inner-shadow-over-children"},
        {kInnerShadowAllowApproximationKey, "inner-shadow-allow-approximation"},
        {kDualInnerShadowFx, "dual-inner-shadow"},
        {kDualInnerShadowOverChildrenKey, "dual-inner-shadow-over-children"},
        {kDualInnerShadowAllowApproximationKey, "dual-inner-shadow-allow-approximation"},
        {kLikedTagName, "Liked"},
        {kNoWidgetMessage, "No widget to show"},
    };
    for (const auto& [value, expected] : keys)
        EXPECT_EQ(value, expected);

    // The description is held as one text and also as its five parts. This keeps the two in step:
    // a part edited alone, or the whole edited alone, no longer matches. The views are copied into
    // strings because two string views cannot be joined with a plus sign.
    EXPECT_EQ(kFallbackGuiDescription,
              std::string(kFallbackGuiOpen) + std::string(kFallbackGuiMessageElement) +
                  std::string(kFallbackGuiMessageText) + std::string(kFallbackGuiElementEnd) +
                  std::string(kFallbackGuiClose));
    EXPECT_EQ(kFallbackGuiDescription.find('\n'), std::string_view::npos);
    // XML needs white space between attributes. The message text is appended directly after this
    // part, so without the blank at its end the text attribute would run into the one before it.
    EXPECT_EQ(kFallbackGuiMessageElement.back(), ' ');
    EXPECT_EQ(kFallbackGuiMessageText, "text=\"No widget to show\"");
    EXPECT_EQ(kFallbackGuiElementEnd, "/>");

    // RapidXML parses in place: it writes into the buffer and its nodes point there. It therefore
    // gets a mutable copy, and that copy is declared before the document so that it outlives the
    // nodes.
    std::string text(kFallbackGuiDescription);
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    const auto* root = document.first_node();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string_view(root->name()), "components");
    // A missing attribute comes back as "(none)" rather than as a null pointer, so the comparison
    // fails with a readable value and the test goes on. An attribute that is present but empty
    // stays distinguishable from a missing one.
    const auto attribute = [](const rapidxml::xml_node<char>* inNode, const char* inName)
    {
        const auto* found = inNode->first_attribute(inName);
        return found ? std::string(found->value()) : std::string("(none)");
    };
    EXPECT_EQ(attribute(root, "title"), "GUI");
    EXPECT_EQ(attribute(root, "w") + attribute(root, "h"), "PWPH");
    const auto* message = root->first_node();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(attribute(message, "title"), "message");
    EXPECT_EQ(attribute(message, "center-x") + " " + attribute(message, "center-y"), "PW/2 PH/2");
    EXPECT_EQ(attribute(message, "w") + " " + attribute(message, "h"), "FILL 20");
    EXPECT_EQ(attribute(message, "text-color"), "BABABA");
    EXPECT_EQ(attribute(message, "font-size"), "20");
    EXPECT_EQ(attribute(message, "text"), "No widget to show");
    // The root has two children in a fixed order, the message and then the toolbar; the last check
    // of the test confirms that nothing follows them.
    const auto* toolbar = message->next_sibling();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(attribute(toolbar, "title"), "Toolbar_bottom_BG");
    EXPECT_EQ(attribute(toolbar, "hide"), "1");
    EXPECT_EQ(toolbar->next_sibling(), nullptr);
}

TEST(WrapperVocabularyTest, ControllerCoreConstants)
{
    using namespace ControllerCoreConstants;
    EXPECT_EQ(kUnsupportedSampleRateTitle, "Unsupported Sample Rate");
    EXPECT_EQ(kTextArchiveSignature, "22 serialization::archive");
    // Writes each byte as two digits, the upper four bits first, with a blank between bytes. For
    // 0xAF the shift gives 10 and the mask 15, hence "AF".
    const auto hex = [](const InterfaceIdBytes& inBytes)
    {
        std::string text;
        for (uint8_t byte : inBytes)
        {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            text += (text.empty() ? "" : " ") + std::string{kDigits[byte >> 4], kDigits[byte & 15]};
        }
        return text;
    };
    EXPECT_EQ(hex(kNksPluginInterfaceId), "45 AF 93 4E 90 A4 68 4C BF 41 B5 35 44 30 28 AE");
    EXPECT_EQ(hex(kNksMetadataInterfaceId), "75 16 2E 5F C2 46 61 4B 87 68 44 87 53 E4 FD 07");
    EXPECT_EQ(hex(kHostExtensionInterfaceId), "22 02 CE 66 12 EF 67 48 A2 9B 88 E1 F6 56 5E 61");
    // The words the SDK declares the identifiers from.
    EXPECT_EQ(InterfaceIdWords(kHostExtensionInterfaceId),
              (std::array<uint32_t, 4>{0x66CE0222u, 0xEF124867u, 0xA29B88E1u, 0xF6565E61u}));
    // The words are not a plain read of the bytes. The first reverses four bytes, 45 AF 93 4E
    // becoming 4E93AF45; the second reverses each pair, 90 A4 68 4C becoming A4904C68; the last
    // two keep the byte order, as in BF 41 B5 35. Treating all four words alike would give the
    // wrong identifier.
    EXPECT_EQ(InterfaceIdWords(kNksPluginInterfaceId),
              (std::array<uint32_t, 4>{0x4E93AF45u, 0xA4904C68u, 0xBF41B535u, 0x443028AEu}));
}

TEST(WrapperVocabularyTest, ActionSelectorPreferenceAndPresetParamKeys)
{
    namespace A = ParameterActionKeys;
    namespace S = ParameterSelectorKeys;
    namespace P = PresetParamKeys;
    // The texts follow no single style, so they cannot be worked out from the constants' names:
    // "param_reseter" has underscores, "bypass-param" a hyphen, "defaultvalnorm" neither, "guiStr"
    // a capital inside. "datainitype" has a single t where the constant's name has two. Several
    // groups reuse a word such as "src" or "param" under a constant of their own, and each is
    // checked separately.
    const std::pair<std::string_view, const char*> keys[] = {
        {A::kSamplesManagerAction, "samplesmanager"},
        {A::kXmlDataLoaderAction, "xml_data_loader"},
        {A::kPresetParametersLockAction, "preset_parameters_lock"},
        {A::kParamInfoModifierAction, "param_info_modifier"},
        {A::kParamReseterAction, "param_reseter"},
        {A::kParamReseterOnLoadAction, "param_reseter_onload"},
        {A::kParamLinkedAction, "param_linked"},
        {A::XMLDataLoader::kSrcAttribute, "src"},
        {A::XMLDataLoader::kDestAttribute, "dest"},
        {A::XMLDataLoader::kChildNode, "child"},
        {A::XMLDataLoader::kPathAttribute, "path"},
        {A::PresetParametersLock::kLockAttribute, "lock"},
        {A::PresetParametersLock::kParamNode, "param"},
        {A::PresetParametersLock::kNameAttribute, "name"},
        {A::ParamInfoModifier::kSrcAttribute, "src"},
        {A::ParamInfoModifier::kDestAttribute, "dest"},
        {A::ParamInfoModifier::kChildNode, "child"},
        {A::ParamInfoModifier::kNameAttribute, "name"},
        {A::ParamInfoModifier::kResetOnChangeAttribute, "reset_on_change"},
        {A::ParamInfoModifier::kDefaultValueAttributes[0], "defaultvalmapped"},
        {A::ParamInfoModifier::kDefaultValueAttributes[1], "defaultvalnorm"},
        {A::ParamInfoModifier::kUnitAttribute, "unit"},
        {A::ParamReseter::kSrcAttribute, "src"},
        {A::ParamReseter::kBypassParamAttribute, "bypass-param"},
        {A::ParamReseter::kBypassOnUndoRedoAttribute, "bypass-on-undo-redo"},
        {A::ParamReseter::kChildNode, "child"},
        {A::ParamReseter::kAllNode, "all"},
        {A::ParamReseter::kParamNode, "param"},
        {A::ParamReseter::kNameAttribute, "name"},
        {A::ParamReseter::kFirstAttribute, "first"},
        {A::ParamReseter::kNbAttribute, "nb"},
        {A::ParamReseter::kDefaultValNormAttribute, "defaultvalnorm"},
        {A::ParamReseter::kDefaultValMappedAttribute, "defaultvalmapped"},
        {A::ParamReseter::kDefaultItemAttribute, "default_item"},
        {A::ParamReseter::kDataInitValAttribute, "datainitval"},
        {A::ParamReseter::kDataInitTypeAttribute, "datainitype"},
        {A::ParamReseterOnLoad::kParamAttribute, "param"},
        {A::ParamLinked::kSolvarraAttribute, "solvarra"},
        {A::ParamLinked::kLinkAttribute, "link"},
        {A::ParamLinked::kUnidirectionalAttribute, "unidirectional"},
        {A::ParamLinked::kParamNode, "param"},
        {A::ParamLinked::kNameAttribute, "name"},
        {A::ParamLinked::kReverseAttribute, "reverse"},
        {A::ParamLinked::kMasterAttribute, "master"},
        {S::kSlotPrefix, "_Slot"},
        {S::kPreferencesFileSuffix, "/tmp/plugin.pref.xml"},
        {S::Preferences::kParamNode, "param"},
        {S::Preferences::kGuiNode, "gui"},
        {S::Preferences::kGuiStringNode, "guiStr"},
        {S::Preferences::kNameAttribute, "name"},
        {S::Preferences::kValueAttribute, "value"},
        {S::Preferences::kDataAttribute, "data"},
        {S::kParamSelectorElement, "param-selector"},
        {S::ParamSelector::kShowPopupAttribute, "show-popup"},
        {S::ParamSelector::kMappingIndexAttribute, "mapping-index"},
        {S::ParamSelector::kIndirectionAttribute, "indirection"},
        {S::ParamSelector::kShowPrefixAttribute, "show-prefix"},
        {S::ParamSelector::kArrowColorAttribute, "arrow-color"},
        {S::ParamSelector::kSetParamDefinedSignal, "SetParamDefined"},
        {S::ParamSelector::kSetAssociatedMacroDefinedSignal, "SetAssociatedMacroDefined"},
        {S::ParamSelector::kSetNbDiscretizationStepsSignal, "SetNbDiscretizationSteps"},
        {S::ParamSelector::kSetBipolarSignal, "SetBipolar"},
        {S::ParamSelector::kEnableClickSignal, "EnableClick"},
        {S::ParamSelector::kResetSlot, "Reset"},
        {P::kCustomablePresetParamAction, "customablepresetparam"},
        {P::kNoRecallAttribute, "no-recall"},
        {P::kClearRecallValuesOnPresetLoadingAttribute, "clear-recall-values-on-preset-loading"},
        {P::kPresetParamNode, "preset_param"},
        {P::kLockParamNode, "lock_param"},
        {P::kParamNode, "param"},
        {P::kPresetNode, "preset"},
        {P::kValueKey, "value"},
        {P::kMidiControllerPreferenceKey, "MidiController"},
        // The capital F keeps its trailing blank.
        {P::kLikedMarker, "F "},
    };
    for (const auto& [value, expected] : keys)
        EXPECT_EQ(value, expected);
}

TEST(WrapperVocabularyTest, MidiNoteNamesAndTheirCheckedLookup)
{
    // The octave is the note divided by 12, less 2, and the remainder picks the name: 60 / 12 = 5
    // gives "C3"; 127 is 10 times 12 plus 7, hence "G8". The pairs 11 and 12, and 59 and 60, sit
    // on either side of an octave change. 128 and -1 lie just outside the table, and 1000 far
    // outside, so the lookup has to check its argument before indexing.
    const std::pair<int64_t, const char*> notes[] = {
        {0, "C-2"},  {1, "C#-2"}, {11, "B-2"},  {12, "C-1"}, {24, "C0"}, {59, "B2"},
        {60, "C3"},  {69, "A3"},  {80, "G#4"},  {120, "C8"}, {126, "F#8"}, {127, "G8"},
        {128, ""},   {-1, ""},    {1000, ""},
    };
    for (const auto& [note, name] : notes)
        EXPECT_EQ(MidiNoteNames::GetMidiNoteName(note), name) << note;
    // Gathers the names by text; as the table has 128 entries, a set of 128 means no two notes
    // share a name.
    std::set<std::string_view> distinct;
    for (std::string_view name : MidiNoteNames::kMidiNoteNames)
    {
        EXPECT_GE(name.size(), 2u) << name;
        EXPECT_LE(name.size(), 4u) << name;
        EXPECT_EQ(name.find('b'), std::string_view::npos) << name; // sharps only
        distinct.insert(name);
    }
    EXPECT_EQ(distinct.size(), 128u);
}

TEST(WrapperVocabularyTest, TypesAndSubtypesOfThePart)
{
    // Comparing the whole lists covers keys, values and both orders in one step, since Rows keeps
    // the table's order and SortedRows supplies the byte-wise one. A table whose rows were put in
    // another order would fail even with the right contents.
    EXPECT_EQ(Rows(PV::InstrumentTypes), SortedRows(kInstrumentTypesOfThePart));
    EXPECT_EQ(Rows(PV::EffectTypes), SortedRows(kEffectTypesOfThePart));
    // Byte-wise key order: "Brass & Winds" before "Custom", "EQ" before "Experimental".
    EXPECT_EQ(PV::InstrumentTypes.begin()->first, "Bass");
    EXPECT_EQ(std::next(PV::InstrumentTypes.begin())->first, "Brass & Winds");
    EXPECT_EQ(std::next(PV::InstrumentTypes.begin(), 2)->first, "Custom");
    // The display order is a list of its own and holds the same 15 types as the table, which is
    // sorted by key. It starts with "Bass" and "Keys" and ends with "Custom" and "Template".
    // OrderTypeColumn, tested below, follows this order, so a new instrument type needs a place
    // here as well as in the table.
    const std::vector<std::string_view> order(PV::TypeDisplayOrder.begin(),
                                              PV::TypeDisplayOrder.end());
    EXPECT_EQ(order, (std::vector<std::string_view>{
                         "Bass", "Keys", "Lead", "Pad", "Piano", "Electric Piano", "Organ",
                         "Strings", "Brass & Winds", "Drums", "Sequence", "Vocal",
                         "Sound Effects", "Custom", "Template"}));
    // The views the preset code iterates hold the same.
    EXPECT_EQ(PV::GetInstrumentTypeSubtypes().size(), 15u);
    EXPECT_EQ(PV::GetEffectTypeSubtypes().at("Transition"),
              (std::vector<std::string>{"Sweeps", "Risers"}));
}

TEST(WrapperVocabularyTest, CharacteristicsOfThePart)
{
    EXPECT_EQ(Rows(PV::InstrumentCharacteristics), SortedRows(kInstrumentCharacteristicsOfThePart));
    EXPECT_EQ(Rows(PV::EffectCharacteristics), SortedRows(kEffectCharacteristicsOfThePart));
    const auto& kinds = Rows(PV::EffectCharacteristics);
    EXPECT_EQ(kinds[0].first + "," + kinds[1].first + "," + kinds[2].first,
              "Characteristics,Genres,Styles");
}

// Subtypes are looked up in the vocabulary the product's id selects, and matched exactly.
// SubtypesOfType merges the words in use with the vocabulary's: since "risers" and "Risers" differ
// by case, both are kept, and the stable sort leaves the one in use first. "Sweep" then precedes
// "Sweeps" as its prefix.
TEST(WrapperVocabularyTest, TypeOfASubtypeSubtypesOfATypeAndTheTypeColumn)
{
    struct Case
    {
        uint32_t mInstrument;
        const char* mSubtype;
        const char* mType;
        bool mFound;
    };
    // When a subtype stands under two types, the type that comes first in key order is expected:
    // "Delay" before "Pitch" for "Doubler", "Other" before "Stereo" for "Enhancer". "Template" is
    // found for the effect, where "Other" lists it, but not for the instrument, where it is a type
    // and no subtype. The id 105 equals the number of catalogue rows and still gets the instrument
    // answer.
    const Case cases[] = {
        {kKelvane, "Sweeps", "Sound Effects", true},
        {kAnEffect, "Sweeps", "Transition", true},
        {kAnEffect, "Template", "Other", true},
        {kAnEffect, "Doubler", "Delay", true},
        {kAnEffect, "Enhancer", "Other", true},
        {kKelvane, "Bass Line", "Bass", true},
        {kKelvane, "bass line", "", false},
        {kKelvane, "", "", false},
        {kKelvane, "Template", "", false},
        {kKelvane, "Doubler", "", false},
        {105, "Sweeps", "Sound Effects", true},
    };
    for (const Case& c : cases)
    {
        const auto [type, found] = PV::TypeOfSubtype(c.mInstrument, c.mSubtype);
        EXPECT_EQ(found, c.mFound) << c.mSubtype << " " << c.mInstrument;
        EXPECT_EQ(type, c.mType) << c.mSubtype << " " << c.mInstrument;
    }

    // The database's used subtypes (empty ones left out), then the vocabulary's missing ones,
    // sorted stably without regard to case; a prefix comes first.
    EXPECT_EQ(PV::SubtypesOfType("Transition", kAnEffect, {"risers", "", "Custom Rise", "Sweep"}),
              (std::vector<std::string>{"Custom Rise", "risers", "Risers", "Sweep", "Sweeps"}));
    EXPECT_EQ(PV::SubtypesOfType("Bass", kKelvane, {}),
              (std::vector<std::string>{"Bass Line", "Hard Bass", "Plucked Bass", "Soft Bass",
                                        "Sub Bass"}));
    // A type the vocabulary does not know is no error: the words in use are returned, sorted.
    EXPECT_EQ(PV::SubtypesOfType("Nope", kKelvane, {"b", "A"}),
              (std::vector<std::string>{"A", "b"}));

    // Both filters and sorts. "EQ" and "Reverb" are effect types and absent from the display
    // order, and "bass" fails on its case, so three of the seven go. The rest follow their display
    // positions: 0, 3, 13 and 14.
    EXPECT_EQ(PV::OrderTypeColumn({"Template", "EQ", "Bass", "Custom", "Reverb", "Pad", "bass"}),
              (std::vector<std::string>{"Bass", "Pad", "Custom", "Template"}));
}

TEST(WrapperVocabularyTest, KeepAuthorisedCharacteristicsAndLooseValues)
{
    std::map<std::string, std::vector<std::string>> instrument = {
        {"Genres", {"House", "Dub / Reggae", "Dub/Reggae"}},
        {"Genre", {"Dub / Reggae"}},
        {"Characteristics", {"Leslie", "Senvale Factory", "Ad Libs", " Ad Libs"}},
    };
    // Copied before the first call, because the function edits the map it is given; taken later,
    // the effect case would start from values already filtered for the instrument.
    std::map<std::string, std::vector<std::string>> effect = instrument;
    EXPECT_TRUE(PV::KeepAuthorisedCharacteristics(instrument, kKelvane));
    // Only the spelling of the chosen vocabulary survives. The instrument keeps "Dub/Reggae" and
    // drops the form with blanks; the effect below does the reverse. The kept values stay in their
    // order.
    EXPECT_EQ(instrument.at("Genres"), (std::vector<std::string>{"House", "Dub/Reggae"}));
    // A kind the vocabulary does not know is left alone.
    EXPECT_EQ(instrument.at("Genre"), (std::vector<std::string>{"Dub / Reggae"}));
    // "Ad Libs" without its leading blank is not a listed value and is dropped, while the listed
    // form stays.
    EXPECT_EQ(instrument.at("Characteristics"), (std::vector<std::string>{"Leslie", " Ad Libs"}));
    EXPECT_TRUE(PV::KeepAuthorisedCharacteristics(effect, kAnEffect));
    EXPECT_EQ(effect.at("Genres"), (std::vector<std::string>{"House", "Dub / Reggae"}));
    // The kind remains as a key with an empty list when none of its values is allowed; at() would
    // throw if the entry had been removed.
    EXPECT_TRUE(effect.at("Characteristics").empty());

    // A value without a kind is given the kind that lists it, and one that no kind lists goes to
    // "Characteristics". The same answer can thus mean a match, as for "Leslie", or the fallback,
    // as for "Lush" with the instrument id below.
    const std::pair<const char*, const char*> loose[] = {
        {"Leslie", "Characteristics"},
        {"Acid", "Styles"},
        {"House", "Genres"},
        {"Senvale Factory", "Characteristics"},
        {"", "Characteristics"},
    };
    for (const auto& [value, kind] : loose)
        EXPECT_EQ(PV::KindOfLooseValue(value, kKelvane), kind) << value;
    EXPECT_EQ(PV::KindOfLooseValue("Lush", kAnEffect), "Styles");
    EXPECT_EQ(PV::KindOfLooseValue("Lush", kKelvane), "Characteristics");
}

TEST(WrapperVocabularyTest, RemapsOfThePart)
{
    using Pairs = std::vector<std::pair<std::string_view, std::string_view>>;
    // Copies a table's entries into a vector of views, so that the comparison covers the order of
    // the keys and not just their presence.
    const auto pairs = [](const auto& inTable) { return Pairs(inTable.begin(), inTable.end()); };
    // The same characteristic gives a different subtype in each table, so the tables cannot be
    // merged: "Dark" gives "Sub Bass" here, "Soft Lead" for a lead and "Ambient Pad" for a pad.
    EXPECT_EQ(pairs(PV::BassSubtypeFromCharacteristic),
              (Pairs{{"Aggressive", "Hard Bass"}, {"Dark", "Sub Bass"}, {"Digital", "Digital Bass"},
                     {"Hard", "Hard Bass"}, {"Quiet", "Sub Bass"}, {"Short", "Plucked Bass"}}));
    EXPECT_EQ(pairs(PV::LeadSubtypeFromCharacteristic),
              (Pairs{{"Aggressive", "Hard Lead"}, {"Ambient", "Soft Lead"}, {"Dark", "Soft Lead"},
                     {"Ensemble", "Poly Lead"}, {"Funky", "Solo Lead"}, {"Hard", "Hard Lead"},
                     {"Quiet", "Soft Lead"}, {"Short", "Plucked Lead"}, {"Simple", "Solo Lead"},
                     {"Soft", "Soft Lead"}}));
    EXPECT_EQ(pairs(PV::PadSubtypeFromCharacteristic),
              (Pairs{{"Acid", "Bright Pad"}, {"Aggressive", "Bright Pad"},
                     {"Ambient", "Ambient Pad"}, {"Bizarre", "Evolving Pad"},
                     {"Bright", "Bright Pad"}, {"Complex", "Evolving Pad"},
                     {"Dark", "Ambient Pad"}, {"Digital", "Bright Pad"}, {"Hard", "Bright Pad"},
                     {"Long", "Ambient Pad"}, {"Quiet", "Ambient Pad"}, {"Simple", "Ambient Pad"},
                     {"Soft", "Ambient Pad"}, {"Soundtrack", "Evolving Pad"}}));
    EXPECT_EQ(pairs(PV::SoundEffectsSubtypeFromCharacteristic),
              (Pairs{{"Ambient", "Ambient SFX"}, {"Noise", "Noise"}, {"Soundtrack", "Soundtrack"}}));
    EXPECT_EQ(pairs(PV::StringsSubtypeFromCharacteristic),
              (Pairs{{"Ensemble", "String Ensemble"}, {"Long", "Bowed Strings"},
                     {"Short", "Plucked Strings"}}));
    // Several old names may lead to one new type, as "Percussion" and "Percussive" both do to
    // "Drums". The mapping goes one way, and the old name cannot be recovered from the result.
    EXPECT_EQ(pairs(PV::LegacyTypeRemap),
              (Pairs{{"Brass", "Brass & Winds"}, {"Guitar", "Keys"}, {"Percussion", "Drums"},
                     {"Percussive", "Drums"}, {"SFX", "Sound Effects"}, {"Synth Lead", "Lead"}}));
    EXPECT_EQ(Pairs(PV::LegacySubtypeRemap.At("Piano").begin(),
                    PV::LegacySubtypeRemap.At("Piano").end()),
              (Pairs{{"Cinematic Piano", "Hybrid"}, {"Creative Piano", "Hybrid"},
                     {"Grand Piano", "Acoustic Grand"}, {"Upright Piano", "Acoustic Upright"}}));
    // The outer key is the current type name, "Brass & Winds", and not the old "Brass", so a
    // lookup here needs the type as it stands after its own renaming.
    EXPECT_EQ(Pairs(PV::LegacySubtypeRemap.At("Brass & Winds").begin(),
                    PV::LegacySubtypeRemap.At("Brass & Winds").end()),
              (Pairs{{"Creative Brass", "Brass Hybrid"}, {"Orchestral Brass", "Brass Acoustic"},
                     {"Synth Brass", "Brass Synth"}, {"Wind Ensemble", "Winds Hybrid"},
                     {"Woodwind", "Winds Acoustic"}}));
    EXPECT_EQ(pairs(PV::LegacyCharacteristicRemap),
              (Pairs{{"Aggressive", ""}, {"Arpeggio", ""}, {"Hip Hop / Trap", "Hip Hop/Trap"},
                     {"Initial", ""}, {"Kick", ""}, {"Long", ""}, {"Overdrive", "Distorted"},
                     {"Phase", ""}, {"Pop/Rock", "Pop"}, {"Quiet", ""},
                     {"Sequence", "Sequence/Loop"}, {"Soundscapes", "Soundscape"},
                     {"Synth Choir", ""}, {"Woodwind", ""}}));
}

// Every subtype a legacy table gives is a subtype of the current vocabulary, except the three
// that the upgrade leaves for the validator to report.
TEST(WrapperVocabularyTest, RemapTargetsAreVocabularyWords)
{
    // "Digital Bass" comes from the bass table, "Ambient Pad" from the pad table and "Synth Brass"
    // from a rule of its own. The list works both ways: a target outside the vocabulary must be
    // here, and a word here must still be outside it, so adding one to the vocabulary means
    // removing it from this set.
    const std::set<std::string_view> leftInvalid = {"Digital Bass", "Ambient Pad", "Synth Brass"};
    const auto inVocabulary = [](std::string_view inSubtype)
    { return PV::TypeOfSubtype(kKelvane, inSubtype).second; };
    // The targets are views, and the loop below takes addresses of the tables, so both need the
    // accessor to return a reference to tables that stay alive. The sound effects table is filed
    // under "SFX", unlike its type name in the vocabulary.
    std::vector<std::string_view> targets;
    for (const auto* table :
         {&PV::GetLegacySubtypeTables().at("Bass"), &PV::GetLegacySubtypeTables().at("Lead"),
          &PV::GetLegacySubtypeTables().at("Pad"), &PV::GetLegacySubtypeTables().at("SFX"),
          &PV::GetLegacySubtypeTables().at("Strings")})
        for (const auto& [from, to] : *table)
            targets.emplace_back(to);
    for (const auto& [type, pairs] : PV::LegacySubtypeRemap)
        for (const auto& [from, to] : pairs)
        {
            targets.push_back(to);
            EXPECT_TRUE(PV::InstrumentTypes.Contains(type)) << type;
        }
    targets.push_back("Synth Brass"); // the "Brass" rule's subtype
    for (std::string_view target : targets)
        EXPECT_TRUE(inVocabulary(target) || leftInvalid.count(target) == 1) << target;
    for (std::string_view invalid : leftInvalid)
        EXPECT_FALSE(inVocabulary(invalid)) << invalid;
    for (const auto& [from, to] : PV::LegacyTypeRemap)
        EXPECT_TRUE(PV::InstrumentTypes.Contains(to)) << from;
    // A renamed characteristic is a value of the instrument vocabulary; an empty one drops it.
    for (const auto& [from, to] : PV::LegacyCharacteristicRemap)
    {
        // Reset for each entry, then kept once true, because the value may be in any of the kinds:
        // "Distorted" is a characteristic, "Soundscape" a style and "Pop" a genre.
        bool listed = false;
        for (const auto& [kind, values] : PV::InstrumentCharacteristics)
            listed = listed || std::find(values.begin(), values.end(), to) != values.end();
        EXPECT_TRUE(to.empty() || listed) << from;
    }
}

TEST(WrapperVocabularyTest, ValidationTitlesAndFixes)
{
    std::size_t checked = 0;
    for (const auto& [code, title] : kTitlesOfThePart)
    {
        ASSERT_TRUE(PV::ValidationMessages.Contains(code)) << code;
        EXPECT_EQ(PV::ValidationMessages.At(code), title) << code;
        EXPECT_EQ(PV::GetValidationTitle(code), title) << code;
        ++checked;
    }
    // The loop shows that each listed code is in the table; an equal count then shows that the
    // table has no code beyond the list. This works because the list names each code once.
    EXPECT_EQ(checked, PV::ValidationMessages.size());
    EXPECT_FALSE(PV::ValidationMessages.Contains(41));
    EXPECT_EQ(PV::ValidationMessages.At(0).back(), ' ');

    // Only codes 10 to 14 have a fix. The probes after the loop include 9 and 15, the direct
    // neighbours, as well as 41, which has no title, and a negative code.
    const std::pair<int32_t, const char*> fixes[] = {
        {10, "Remove characteristics not authorized."},
        {11, "Force the type according to the subtype."},
        {12, "Reset Min-Max to 0-1 and change macro value while keeping the parameter value when "
             "it's possible"},
        {13, "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1."},
        {14, "Set Parts to Active."},
    };
    for (const auto& [code, fix] : fixes)
        EXPECT_EQ(PV::GetValidationFix(code), fix) << code;
    for (int32_t code : {0, 9, 15, 41, 47, -1})
        EXPECT_EQ(PV::GetValidationFix(code), "") << code;
    // The views of the tables agree with them.
    EXPECT_EQ(PV::GetValidationCodeTexts().size(), 47u);
    EXPECT_EQ(PV::GetValidationFixTexts().size(), 5u);
}

// The combo organ's rule produces code 41, which the table has no title for: the lookup gives
// a title of its own, and a readable fallback for any other code, and never throws.
TEST(WrapperVocabularyTest, TitleLookupNeverThrows)
{
    // This call checks that nothing is thrown, the next one what is returned. Code 41 is absent
    // from the title table, so the lookup has to answer it with a constant of its own and not with
    // the numbered fallback.
    EXPECT_NO_THROW(PV::GetValidationTitle(41));
    EXPECT_EQ(PV::GetValidationTitle(41), PV::kComboOrganValidationTitle);
    EXPECT_FALSE(PV::kComboOrganValidationTitle.empty());
    // 48 is the first code after the last title, and the smallest int32_t tests the limit. The
    // fallback puts the number into the text, so -1 becomes "Validation code -1", and an unknown
    // code can still be identified by its title.
    for (int32_t code : {48, -1, 1000, std::numeric_limits<int32_t>::min()})
    {
        EXPECT_NO_THROW(PV::GetValidationTitle(code)) << code;
        EXPECT_EQ(PV::GetValidationTitle(code), "Validation code " + std::to_string(code));
    }
}

TEST(WrapperVocabularyTest, TutorialVocabulary)
{
    namespace T = TutorialVocabulary;
    // The number is found by the exact word: another case, a trailing blank or an unknown word is
    // not in the table.
    EXPECT_EQ(*T::TutorialConditionKinds.Find("next"), 0);
    EXPECT_EQ(*T::TutorialConditionKinds.Find(""), 1);
    for (const char* unknown : {"Next", "next ", "NEXT", "prev"})
        EXPECT_FALSE(T::TutorialConditionKinds.Contains(unknown)) << unknown;

    const std::pair<std::string_view, const char*> names[] = {
        {T::kTutoLaunchedSignal, "TutoLaunched"},
        {T::kTutoLaunchedVoidSignal, "TutoLaunchedVoid"},
        {T::kTutoHelpLaunchedSignal, "TutoHelpLaunched"},
        {T::kTutoClosedVoidSignal, "TutoClosedVoid"},
        {T::kLoadTutoHelpSlot, "LoadTutoHelp"},
        {T::kCloseTutoHelpSlot, "CloseTutoHelp"},
        {T::kCloseTutoSlot, "CloseTuto"},
        {T::kPreActionSlotPrefix, "__Internal_PreAction"},
        {T::kStartTutoOnLaunchKey, "StartTutoOnLaunch"},
        {T::kStartNewsTutoKey, "StartNewsTuto"},
        {T::kFocusColorAttribute, "focus-color"},
        {T::kViewportAttribute, "viewport"},
        {T::kViewportScrolledSlot, "ViewportScrolled"},
        {T::kIsScrollingSignal, "IsScrolling"},
        {T::kRoutingHelpTutorial, "Routing Help"},
        {T::kUnknownHostScreenSet, "Unknown Host"},
    };
    for (const auto& [value, expected] : names)
        EXPECT_EQ(value, expected);

    // A host name that contains a known name, anywhere, picks that name's screen set; the
    // names are tested in their order.
    const std::pair<const char*, const char*> hosts[] = {
        {"Steinberg Cubase 12", "Steinberg Cubase"},
        {"Ableton Live 11 Suite", "Ableton Live"},
        {"My Cakewalk", "Cakewalk"},
        {"Ableton Live in Cakewalk", "Ableton Live"},
        {"Cakewalk by Steinberg Cubase", "Cakewalk"},
        {"Reaper", "Reaper"},
        {"steinberg cubase", "steinberg cubase"},
        {"", ""},
    };
    // Where a host holds two known names, the one tested first wins and the rest of the text is
    // dropped. Case counts, so a known name in lower case is not recognised and comes back
    // unchanged, as an unknown host does.
    for (const auto& [host, reduced] : hosts)
        EXPECT_EQ(T::ReduceHostName(host), reduced) << host;
}
} // namespace
