/*
 * Holds the fixed vocabulary of presets (types, subtypes, characteristics, validation texts and
 * renames from older names) and answers questions about it. Constant tables are the source: the
 * lookup functions search them directly and pick the effect or the instrument side through
 * IsEffectInstrument. The getters that return maps and sets hand out references to containers
 * built once in function-local statics, so their callers must not expect later changes. Names are
 * compared exactly, including case and blanks, so a spelling has to agree in every table that
 * mentions it.
 */
#include "constants/PresetVocabulary.h"

#include <algorithm>
#include <cctype>

#include "basictools/catalogue/InstrumentCatalogue.h"

namespace Talvesk::PresetVocabulary
{
// The same spelling stands in kElectricPiano. TypeOfSubtype finds "Electric Piano" for it only as
// long as the two agree.
const char* const kInstrument23Subtype = "Digital Piano";
// data() drops the length of the view, so this works as a C string only while the viewed text ends
// with a null character, as a view over a whole literal does.
const char* const kLegacyCollectionMarker = kLegacyFactoryBankName.data();

namespace
{
using Constants::FixedMap;
using Pair = std::pair<std::string_view, std::string_view>;
// The count is written by hand at each list. Too small a count fails to compile, but too large a
// one pads the list with empty names, which the lookups would then accept as valid.
template <std::size_t N> using Names = std::array<std::string_view, N>;
template <std::size_t N> using Pairs = std::array<Pair, N>;

// Instrument types.
constexpr Names<5> kBass = {"Bass Line", "Hard Bass", "Plucked Bass", "Soft Bass", "Sub Bass"};
// The new names in kBrassWindsSubtypeRemap come from this list; a rename here has to be repeated
// there.
constexpr Names<6> kBrassWinds = {"Brass Acoustic", "Brass Hybrid", "Brass Synth",
                                  "Winds Acoustic", "Winds Hybrid", "Winds Synth"};
constexpr Names<7> kKeys = {"Classic Synth Keys", "Lofi Keys", "Evolving Keys", "Percussive Keys",
                            "Plucked Keys",       "Bells",     "Mallets"};
// LeadSubtypeFromCharacteristic takes its results from this list, so a renamed lead subtype has to
// change in both places.
constexpr Names<9> kLead = {"Solo Lead",    "Poly Lead",  "Big Lead",
                            "Hard Lead",    "Soft Lead",  "Percussive Lead",
                            "Plucked Lead", "Dirty Lead", "Synced Lead"};
constexpr Names<6> kPad = {"Choir",        "Atmosphere", "Classic Synth Pad",
                           "Evolving Pad", "Bright Pad", "Strings Pad"};
constexpr Names<11> kDrums = {"Clap",       "Cowbell",        "Cymbal",   "High Hat",
                              "Kick",       "Drum Kit",       "Snare",    "Tom",
                              "Percussion", "Creative Drums", "Drum Loop"};
constexpr Names<9> kSoundEffects = {"Ambient SFX", "Nature Sounds", "Soundtrack",
                                    "Noise",       "Creative SFX",  "Machines",
                                    "Hit",         "Sweeps",        "Drone"};
constexpr Names<4> kSequence = {"Arpeggio", "Rhythmic Sequence", "Noise Sequence",
                                "Melodic Sequence"};
constexpr Names<4> kStrings = {"Bowed Strings", "Plucked Strings", "String Ensemble", "Guitar"};
// Three of these are targets of kPianoSubtypeRemap: "Acoustic Grand", "Acoustic Upright" and
// "Hybrid". Only "Percussive" has no older name leading to it.
constexpr Names<4> kPiano = {"Acoustic Grand", "Acoustic Upright", "Hybrid", "Percussive"};
constexpr Names<4> kElectricPiano = {"Clavinet", "Classic EP", "Creative EP", "Digital Piano"};
constexpr Names<4> kOrgan = {"Combo Organ", "Synth Organ", "Tonewheel Organ", "Pipe Organ"};
constexpr Names<3> kVocal = {"Real Choir", "Synth Choir", "Vocoder"};
// Shared by "Template" and "Custom" in both type tables. Those types exist, so a lookup by type
// finds them, but TypeOfSubtype can never return them.
constexpr Names<0> kNone = {};

// Effect types.
constexpr Names<9> kEq = {"Classic EQ",  "Dynamic EQ",   "Graphical EQ", "Loudness Curve", "M/S EQ",
                          "Resonant EQ", "Telephone FX", "Tilt",         "Vocal Presence"};
constexpr Names<12> kFilter = {"Bandpass",         "Comb Filter",      "Envelope Filter",
                               "Formant",          "High pass",        "Low pass",
                               "Modulated Filter", "Multimode Filter", "Notch Filter",
                               "Sequenced Filter", "Static Filter",    "Wah FX"};
constexpr Names<12> kDynamics = {"Clipper",        "Compressor", "De-Esser",         "Ducker",
                                 "Expander",       "Gate",       "Glue Comp",        "Limiter",
                                 "Multiband Comp", "Levelling",  "Transient Shaper", "Wobble"};
constexpr Names<14> kReverb = {
    "Ambience Reverb", "Chamber", "Church Reverb", "Early Reflections", "FX Reverb",
    "Gated Reverb",    "Hall",    "IR Reverb",     "Non Linear",        "Plate",
    "Reverse Reverb",  "Room",    "Spring",        "Studio Reverb"};
// "Doubler" stands here and in kPitch, so the name alone does not settle the effect type;
// TypeOfSubtype returns whichever type it reaches first.
constexpr Names<11> kDelay = {
    "Analog Delay",    "Creative Delay",  "Digital Delay",   "Doubler",    "Looper",    "M/S Delay",
    "Modulated Delay", "Multi-tap Delay", "Ping-Pong Delay", "Slap Delay", "Tape Delay"};
constexpr Names<10> kModulation = {"Chorus",
                                   "Flanger",
                                   "Rotator",
                                   "Panner",
                                   "Phaser",
                                   "Ring Mod",
                                   "Sequenced Modulation",
                                   "Tremolo",
                                   "Vibrato",
                                   "Frequency Shifter"};
constexpr Names<12> kDistortion = {"Bass Amp", "Bitcrusher", "Cabinet & Speaker",    "Feedback",
                                   "Fuzz",     "Guitar Amp", "Multiband Distortion", "Overdrive",
                                   "Preamp",   "Saturation", "Tube Distortion",      "Waveshaper"};
constexpr Names<11> kPitch = {"Arpeggiator",   "Pitch Shifter", "Doubler",          "Granular",
                              "Harmonizer",    "MicroShift",    "Pitch Correction", "Octaver",
                              "Unison/Spread", "Vocoder",       "Tape Stop"};
constexpr Names<9> kUtilities = {"Audio Repair", "Dithering",       "Gain",
                                 "Metering",     "Noise Reduction", "Signal Generator",
                                 "Tuner",        "Modulator",       "Phase Correction"};
constexpr Names<5> kFxChain = {"Bus Processing", "Channel Strip", "Mastering", "Mixing",
                               "Multi FX"};
// "Enhancer" is repeated in kStereo. "Sub Bass" also names an instrument subtype, which is one
// reason why TypeOfSubtype needs the instrument id.
constexpr Names<12> kOther = {"Enhancer",      "Exciter",     "Imaging",      "Mechanical",
                              "Phase Shifter", "Spectral FX", "Sub Bass",     "Surround",
                              "Tape",          "Template",    "Time Stretch", "Vinyl"};
constexpr Names<5> kRhythmic = {"Gated Rhythm", "Stutter", "Beat Repeat", "Groove & Swing",
                                "Sequenced"};
constexpr Names<2> kTransition = {"Sweeps", "Risers"};
constexpr Names<4> kTexture = {"Crackles", "Ambiance", "Slow Movement", "Reverse"};
constexpr Names<2> kStereo = {"Enhancer", "Modulated Stereo"};
constexpr Names<2> kExperimental = {"Glitches", "Sci-Fi"};

// Instrument characteristics.
constexpr Names<46> kInstrumentCharacteristicValues = {
    "Acoustic",    "Additive",    " Ad Libs", "Amp",       "Analog",       "Arpeggiated",
    "Chord",       "Delay",       "Digital",  "Distorted", "Dry",          "Ensemble",
    "Evolving",    "Filtered",    "FM",       "Gated",     "Glide",        "Glitch",
    "Granular",    "Hoover",      "Hybrid",   "Layered",   "Leslie",       "Long",
    "Multi/Split", "Natural",     "Noise",    "Phrases",   "Processed",    "Random",
    "Reese",       "Reverb",      "Reversed", "Rise",      "Sample-based", "Sequence/Loop",
    "Short",       "Slow Attack", "Solo",     "Stab",      "Synced",       "Synth",
    "Transient",   "Tribute",     "Vibrato",  "Wah"};
// No style recurs among the instrument characteristic values or genres. KindOfLooseValue depends
// on that to give one answer whatever the order in which it visits the kinds; a new name should
// keep the three lists disjoint.
constexpr Names<25> kInstrumentStyles = {"Acid",    "Airy",    "Atmospheric", "Bizarre", "Bright",
                                         "Classic", "Clean",   "Complex",     "Dark",    "Deep",
                                         "Dirty",   "Funky",   "Hard",        "Harsh",   "Huge",
                                         "Mellow",  "Melodic", "Punchy",      "Sad",     "Sharp",
                                         "Simple",  "Soft",    "Soundscape",  "Thin",    "Warm"};
constexpr Names<51> kInstrumentGenres = {"60s",
                                         "70s",
                                         "80s",
                                         "90s",
                                         "Ambient",
                                         "Bass Music",
                                         "Berlin",
                                         "Breakbeat",
                                         "Chiptune",
                                         "Cinematic",
                                         "Classical",
                                         "Disco",
                                         "Detroit",
                                         "Downtempo",
                                         "Drum & Bass",
                                         "Dub/Reggae",
                                         "Dubstep",
                                         "Electro",
                                         "Experimental",
                                         "Footwork",
                                         "Funk",
                                         "Fusion",
                                         "Future Bass",
                                         "Game Audio",
                                         "Grime",
                                         "Hard Techno",
                                         "Heavy Metal",
                                         "Hip Hop/Trap",
                                         "House",
                                         "IDM",
                                         "Industrial",
                                         "Indie Dance",
                                         "Jazz/Blues",
                                         "Jungle",
                                         "Latin",
                                         "Lofi",
                                         "Minimal",
                                         "Modern",
                                         "Pop",
                                         "Psytrance",
                                         "Reggaeton",
                                         "Rock",
                                         "Soundtrack",
                                         "Soul/R&B",
                                         "Synthwave",
                                         "Techno",
                                         "Trance",
                                         "Trip Hop",
                                         "Tropical House",
                                         "UK Garage",
                                         "World"};

// Effect characteristics.
constexpr Names<39> kEffectCharacteristicValues = {
    "Acoustic",      "Bass",         "Digital",
    "Distorted",     "Drums",        "Envelope Follower",
    "Evolving",      "Feedback",     "Filtered",
    "Gated",         "Guitar",       "Keys",
    "LFO",           "Long Release", "Mechanical",
    "Mono",          "Noise",        "Orchestral",
    "Parallel",      "Piano",        "Plucks",
    "Random",        "Resonant",     "Reverse",
    "Rhythmic",      "Rotating",     "Sequenced",
    "Short Tail",    "Side Chain",   "Solid State",
    "Sound Effects", "Synth",        "Tempo-Synced",
    "Threshold",     "Transformer",  "Transient",
    "Triggered",     "Tube",         "Vocals"};
// Also disjoint from the effect characteristic values and genres, for the same reason as on the
// instrument side.
constexpr Names<27> kEffectStyles = {
    "Airy",   "Atmospheric", "Bizarre",  "Bright",    "Chaotic",  "Dark",    "Dusty",
    "Fast",   "Glitchy",     "Harsh",    "Hissy",     "Hypnotic", "Loud",    "Lush",
    "Mellow", "Metallic",    "Piercing", "Pulsating", "Sci-Fi",   "Shimmer", "Slammed",
    "Slow",   "Subtle",      "Thick",    "Thin",      "Warm",     "Wide"};
// Not a copy of kInstrumentGenres, though both have 51 entries. Four names have blanks around the
// slash here ("Dub / Reggae" against "Dub/Reggae"), "Neo-Classical" exists only here and "Latin"
// only there. With exact comparison, a genre taken from one side can be refused on the other.
constexpr Names<51> kEffectGenres = {"60s",
                                     "70s",
                                     "80s",
                                     "90s",
                                     "Ambient",
                                     "Bass Music",
                                     "Berlin",
                                     "Breakbeat",
                                     "Chiptune",
                                     "Cinematic",
                                     "Classical",
                                     "Detroit",
                                     "Disco",
                                     "Downtempo",
                                     "Drum & Bass",
                                     "Dub / Reggae",
                                     "Dubstep",
                                     "Electro",
                                     "Experimental",
                                     "Footwork",
                                     "Funk",
                                     "Fusion",
                                     "Future Bass",
                                     "Game Audio",
                                     "Grime",
                                     "Hard Techno",
                                     "Heavy Metal",
                                     "Hip Hop / Trap",
                                     "House",
                                     "IDM",
                                     "Indie Dance",
                                     "Industrial",
                                     "Jazz / Blues",
                                     "Jungle",
                                     "Lofi",
                                     "Minimal",
                                     "Modern",
                                     "Neo-Classical",
                                     "Pop",
                                     "Psytrance",
                                     "Reggaeton",
                                     "Rock",
                                     "Soul / R&B",
                                     "Soundtrack",
                                     "Synthwave",
                                     "Techno",
                                     "Trance",
                                     "Trip Hop",
                                     "Tropical House",
                                     "UK Garage",
                                     "World"};

// Two older names fold into "Hybrid", so the renaming cannot be undone from its result.
constexpr Pairs<4> kPianoSubtypeRemap = {{{"Cinematic Piano", "Hybrid"},
                                          {"Creative Piano", "Hybrid"},
                                          {"Grand Piano", "Acoustic Grand"},
                                          {"Upright Piano", "Acoustic Upright"}}};
// Keep the rows in ascending order of the old name: the static_assert below rejects any other
// order.
constexpr Pairs<5> kBrassWindsSubtypeRemap = {{{"Creative Brass", "Brass Hybrid"},
                                               {"Orchestral Brass", "Brass Acoustic"},
                                               {"Synth Brass", "Brass Synth"},
                                               {"Wind Ensemble", "Winds Hybrid"},
                                               {"Woodwind", "Winds Acoustic"}}};

// Takes a strict order, so a repeated key fails as well as a misplaced one. "Cinematic Piano"
// before "Creative Piano" passes because "i" sorts before "r". Lists of zero or one pair count as
// sorted.
constexpr bool Sorted(TextPairs inPairs)
{
    // Starts at 1 because each step looks back at the pair before it.
    for (std::size_t i = 1; i < inPairs.size(); ++i)
        if (!(inPairs[i - 1].first < inPairs[i].first))
            return false;
    return true;
}
// Turns a misplaced row into a build error instead of a change in iteration order at run time.
static_assert(Sorted(kPianoSubtypeRemap) && Sorted(kBrassWindsSubtypeRemap),
              "inner remaps iterate in key order");

// The views are built on first use and destroyed when the module unloads: a host loading the
// plug-in again and again keeps no copy of them per load.
template <std::size_t N>
std::map<std::string, std::vector<std::string>>
MakeListMap(const FixedMap<std::string_view, NameList, N>& inTable)
{
    // A std::map orders its keys by character code, so iterating the result gives "Bass", "Brass &
    // Winds", "Custom" and so on, not the order of the table. Use OrderTypeColumn for display
    // order.
    std::map<std::string, std::vector<std::string>> map;
    // Copies each name into an owned string. A type with no names still gets its key, with an
    // empty vector, so "type exists" and "type has subtypes" remain separate questions.
    for (const auto& [key, names] : inTable)
        map[std::string(key)] = std::vector<std::string>(names.begin(), names.end());
    return map;
}

// Copies both sides of each row into owned strings, so the result does not refer back to the
// table. Assigning through the subscript would let a later row replace an earlier one with the
// same key.
template <std::size_t N>
RenameMap ToRenameMap(const FixedMap<std::string_view, std::string_view, N>& inTable)
{
    RenameMap map;
    for (const auto& [key, value] : inTable)
        map[std::string(key)] = std::string(value);
    return map;
}

// The code is the key, so iterating the result goes through the codes in ascending order.
template <std::size_t N>
std::map<int32_t, std::string> MakeCodeMap(const FixedMap<int32_t, std::string_view, N>& inTable)
{
    std::map<int32_t, std::string> map;
    for (const auto& [code, text] : inTable)
        map[code] = std::string(text);
    return map;
}

// Whether the list of inKey holds inName; false when the key is absent.
template <std::size_t N>
bool ListHolds(const FixedMap<std::string_view, NameList, N>& inTable, std::string_view inKey,
               std::string_view inName)
{
    // Find answers with a null pointer for an unknown key, so the test has to come before the list
    // is read.
    const NameList* list = inTable.Find(inKey);
    return list != nullptr && std::find(list->begin(), list->end(), inName) != list->end();
}

// Calls inVisit with the type table that fits the instrument. The tables have 18 and 15 rows and
// are thus different types, which no single reference can choose between at run time. The visitor
// therefore has to be generic, and its two calls must give a common type, since both meet in one
// conditional expression.
template <typename Visit> auto WithTypes(uint32_t inInstrumentId, Visit inVisit)
{
    return IsEffectInstrument(inInstrumentId) ? inVisit(EffectTypes) : inVisit(InstrumentTypes);
}

// Can return a plain reference where WithTypes needs a visitor: both characteristic tables have
// three rows and so the same type. Adding a kind to just one of them would break this function's
// return type.
const FixedMap<std::string_view, NameList, 3>& CharacteristicsOf(uint32_t inInstrumentId)
{
    return IsEffectInstrument(inInstrumentId) ? EffectCharacteristics : InstrumentCharacteristics;
}

// Case-blind order: characters compared after upper-casing, a prefix first.
bool LessIgnoringCase(const std::string& inA, const std::string& inB)
{
    // Gives "hybrid" and "Hybrid" equal rank, and puts "Pad" before "Pads". Names that differ only
    // in case are equivalent here, so the order between them is up to the sorting algorithm.
    return std::lexicographical_compare(inA.begin(), inA.end(), inB.begin(), inB.end(),
                                        [](char inX, char inY)
                                        {
                                            // The cast to unsigned char is required: toupper is
                                            // undefined for negative values, which a plain char
                                            // can hold for bytes outside ASCII.
                                            return std::toupper(static_cast<unsigned char>(inX)) <
                                                   std::toupper(static_cast<unsigned char>(inY));
                                        });
}
} // namespace

// The rows refer to the name arrays above instead of copying them. A type added here also needs a
// place in TypeDisplayOrder, or OrderTypeColumn will leave it out.
constexpr FixedMap<std::string_view, NameList, 15> InstrumentTypes{
    {{{"Bass", kBass},
      {"Brass & Winds", kBrassWinds},
      {"Keys", kKeys},
      {"Lead", kLead},
      {"Pad", kPad},
      {"Drums", kDrums},
      {"Sound Effects", kSoundEffects},
      {"Sequence", kSequence},
      {"Strings", kStrings},
      {"Piano", kPiano},
      {"Electric Piano", kElectricPiano},
      {"Organ", kOrgan},
      {"Vocal", kVocal},
      {"Template", kNone},
      {"Custom", kNone}}},
    true};

// Shares only the keys "Template" and "Custom" with InstrumentTypes. Since the row count is part
// of the type, adding a row also means changing the 18 here and in the declaration.
constexpr FixedMap<std::string_view, NameList, 18> EffectTypes{{{{"EQ", kEq},
                                                                 {"Filter", kFilter},
                                                                 {"Dynamics", kDynamics},
                                                                 {"Reverb", kReverb},
                                                                 {"Delay", kDelay},
                                                                 {"Modulation", kModulation},
                                                                 {"Distortion", kDistortion},
                                                                 {"Pitch", kPitch},
                                                                 {"Utilities", kUtilities},
                                                                 {"FX Chain", kFxChain},
                                                                 {"Other", kOther},
                                                                 {"Rhythmic", kRhythmic},
                                                                 {"Transition", kTransition},
                                                                 {"Texture", kTexture},
                                                                 {"Stereo", kStereo},
                                                                 {"Experimental", kExperimental},
                                                                 {"Template", kNone},
                                                                 {"Custom", kNone}}},
                                                               true};

// Holds the same 15 names as the keys of InstrumentTypes, in the order they are shown, with
// "Custom" and "Template" at the end. The effect types are not listed.
constexpr std::array<std::string_view, 15> TypeDisplayOrder = {
    "Bass",           "Keys",  "Lead",          "Pad",           "Piano",
    "Electric Piano", "Organ", "Strings",       "Brass & Winds", "Drums",
    "Sequence",       "Vocal", "Sound Effects", "Custom",        "Template"};

// These three keys are the kinds that KindOfLooseValue can return and that
// KeepAuthorisedCharacteristics filters.
constexpr FixedMap<std::string_view, NameList, 3> InstrumentCharacteristics{
    {{{"Characteristics", kInstrumentCharacteristicValues},
      {"Styles", kInstrumentStyles},
      {"Genres", kInstrumentGenres}}},
    true};

// Uses the same three keys as the instrument table, so code that walks the kinds works for both
// sides and just the permitted values differ.
constexpr FixedMap<std::string_view, NameList, 3> EffectCharacteristics{
    {{{"Characteristics", kEffectCharacteristicValues},
      {"Styles", kEffectStyles},
      {"Genres", kEffectGenres}}},
    true};

// Keyed by characteristic, with several keys leading to one subtype: "Aggressive" and "Hard" both
// give "Hard Bass". The table therefore works in one direction only.
constexpr FixedMap<std::string_view, std::string_view, 6> BassSubtypeFromCharacteristic{
    {{{"Aggressive", "Hard Bass"},
      {"Dark", "Sub Bass"},
      {"Digital", "Digital Bass"},
      {"Hard", "Hard Bass"},
      {"Quiet", "Sub Bass"},
      {"Short", "Plucked Bass"}}},
    true};

// Ten characteristics lead to five of the nine lead subtypes. "Ambient", "Dark", "Quiet" and
// "Soft" all become "Soft Lead".
constexpr FixedMap<std::string_view, std::string_view, 10> LeadSubtypeFromCharacteristic{
    {{{"Aggressive", "Hard Lead"},
      {"Ambient", "Soft Lead"},
      {"Dark", "Soft Lead"},
      {"Ensemble", "Poly Lead"},
      {"Funky", "Solo Lead"},
      {"Hard", "Hard Lead"},
      {"Quiet", "Soft Lead"},
      {"Short", "Plucked Lead"},
      {"Simple", "Solo Lead"},
      {"Soft", "Soft Lead"}}},
    true};

constexpr FixedMap<std::string_view, std::string_view, 14> PadSubtypeFromCharacteristic{
    {{{"Acid", "Bright Pad"},
      {"Aggressive", "Bright Pad"},
      {"Ambient", "Ambient Pad"},
      {"Bizarre", "Evolving Pad"},
      {"Bright", "Bright Pad"},
      {"Complex", "Evolving Pad"},
      {"Dark", "Ambient Pad"},
      {"Digital", "Bright Pad"},
      {"Hard", "Bright Pad"},
      {"Long", "Ambient Pad"},
      {"Quiet", "Ambient Pad"},
      {"Simple", "Ambient Pad"},
      {"Soft", "Ambient Pad"},
      {"Soundtrack", "Evolving Pad"}}},
    true};

// GetLegacySubtypeTables publishes this table under the older type name "SFX", not under "Sound
// Effects".
constexpr FixedMap<std::string_view, std::string_view, 3> SoundEffectsSubtypeFromCharacteristic{
    {{{"Ambient", "Ambient SFX"}, {"Noise", "Noise"}, {"Soundtrack", "Soundtrack"}}}, true};

// The results are three of the four names in kStrings; no characteristic leads to "Guitar".
constexpr FixedMap<std::string_view, std::string_view, 3> StringsSubtypeFromCharacteristic{
    {{{"Ensemble", "String Ensemble"}, {"Long", "Bowed Strings"}, {"Short", "Plucked Strings"}}},
    true};

// "Percussive" and "Percussion" both become "Drums". "Percussive" is also a current piano subtype,
// so this table must be applied to type names only.
constexpr FixedMap<std::string_view, std::string_view, 6> LegacyTypeRemap{
    {{{"Percussive", "Drums"},
      {"Percussion", "Drums"},
      {"Brass", "Brass & Winds"},
      {"Synth Lead", "Lead"},
      {"SFX", "Sound Effects"},
      {"Guitar", "Keys"}}},
    true};

// The outer key is the type's present name. A preset of type "Brass" has to pass through
// LegacyTypeRemap first: it becomes "Brass & Winds", and only then does its subtype "Synth Brass"
// find the row that gives "Brass Synth".
constexpr FixedMap<std::string_view, TextPairs, 2> LegacySubtypeRemap{
    {{{"Piano", kPianoSubtypeRemap}, {"Brass & Winds", kBrassWindsSubtypeRemap}}}, true};

// "Hip Hop / Trap" is rewritten to the instrument spelling without blanks. The effect genres keep
// the blanks, so on an effect preset the rewritten value would no longer be in the vocabulary.
constexpr FixedMap<std::string_view, std::string_view, 14> LegacyCharacteristicRemap{
    {{{"Soundscapes", "Soundscape"},
      {"Sequence", "Sequence/Loop"},
      {"Overdrive", "Distorted"},
      {"Pop/Rock", "Pop"},
      {"Hip Hop / Trap", "Hip Hop/Trap"},
      {"Aggressive", ""},
      {"Arpeggio", ""},
      {"Kick", ""},
      {"Synth Choir", ""},
      {"Woodwind", ""},
      {"Initial", ""},
      {"Long", ""},
      {"Phase", ""},
      {"Quiet", ""}}},
    true};

// The codes run from 0 to 47 without 41, which makes 47 rows. The code is the identity of a
// message, so the text of a row can change but its number has to stay with its meaning.
constexpr FixedMap<int32_t, std::string_view, 47> ValidationMessages{
    {{{0, "Comment shoud start with a capital letter "},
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
      {47, "Preset contains negative parameter values"}}},
    true};

// Covers just the codes 10 to 14, each of which also has a title in ValidationMessages. The fix
// for another code reads as empty.
constexpr FixedMap<int32_t, std::string_view, 5> ValidationFixes{
    {{{10, "Remove characteristics not authorized."},
      {11, "Force the type according to the subtype."},
      {12, "Reset Min-Max to 0-1 and change macro value while keeping the parameter value when "
           "it's possible"},
      {13, "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1."},
      {14, "Set Parts to Active."}}},
    true};

// Title of code 41, kept outside ValidationMessages and therefore absent from
// GetValidationCodeTexts.
constexpr std::string_view kComboOrganValidationTitle = "Combo organ - invalid effect slot";

// Tries the table, then the one separate title, then builds a text from the number, so each code
// gets some title: 20 gives "No comments" and 99 gives "Validation code 99". It returns an owned
// string because the last form has no static text to refer to.
std::string GetValidationTitle(int32_t inCode)
{
    if (const std::string_view* title = ValidationMessages.Find(inCode))
        return std::string(*title);
    // Reached only because the table has no row for 41; a row added there would take precedence
    // over this title.
    if (inCode == 41)
        return std::string(kComboOrganValidationTitle);
    return "Validation code " + std::to_string(inCode);
}

// Returns a view into the constant table, which needs no copy and stays valid as long as the
// module is loaded.
std::string_view GetValidationFix(int32_t inCode)
{
    const std::string_view* fix = ValidationFixes.Find(inCode);
    // A code without a fix is a normal case, not an error: the caller gets an empty view and can
    // test for that.
    return fix ? *fix : std::string_view();
}

// Searches each type's list for the subtype and returns the type with a flag that tells whether it
// was found. The instrument id matters: "Sub Bass" belongs to "Bass" on an instrument and to
// "Other" on an effect.
std::pair<std::string_view, bool> TypeOfSubtype(uint32_t inInstrumentId, std::string_view inSubtype)
{
    return WithTypes(inInstrumentId,
                     [&](const auto& inTypes) -> std::pair<std::string_view, bool>
                     {
                         // The first match ends the search. For the effect subtype "Doubler",
                         // listed under both "Delay" and "Pitch", the table's iteration order
                         // therefore decides.
                         for (const auto& [type, subtypes] : inTypes)
                             if (std::find(subtypes.begin(), subtypes.end(), inSubtype) !=
                                 subtypes.end())
                                 return {type, true};
                         // The flag says outright that nothing was found, so the caller does not
                         // have to read a meaning into an empty type.
                         return {std::string_view(), false};
                     });
}

// Merges the subtypes already in use with the vocabulary of the type, then sorts without regard to
// case. For the instrument type "Piano" and a used "hybrid", the result is Acoustic Grand,
// Acoustic Upright, hybrid, Hybrid, Percussive: the duplicate test is exact, so both spellings
// stay.
std::vector<std::string> SubtypesOfType(std::string_view inType, uint32_t inInstrumentId,
                                        const std::vector<std::string>& inUsedSubtypes)
{
    std::vector<std::string> subtypes;
    // Used names go in first and are only checked for being empty. A name that occurs twice in the
    // input also occurs twice in the result.
    for (const std::string& used : inUsedSubtypes)
        if (!used.empty())
            subtypes.push_back(used);
    // The list is taken out of the visitor as a NameList, a type that does not depend on the row
    // count, so the code after it need not know which table was used.
    const NameList vocabulary = WithTypes(inInstrumentId,
                                          [&](const auto& inTypes)
                                          {
                                              const NameList* list = inTypes.Find(inType);
                                              // An unknown type adds no names; the result then
                                              // consists of the used subtypes alone.
                                              return list ? *list : NameList();
                                          });
    // Tests against the growing result, so a vocabulary name that is already in use is not added a
    // second time.
    for (std::string_view name : vocabulary)
        if (std::find(subtypes.begin(), subtypes.end(), name) == subtypes.end())
            subtypes.emplace_back(name);
    // A stable sort keeps names that differ only in case in the order of insertion, which puts a
    // used spelling before the vocabulary's.
    std::stable_sort(subtypes.begin(), subtypes.end(), LessIgnoringCase);
    return subtypes;
}

// Walks the display order and picks what the input contains, instead of sorting the input.
// {"Template", "Keys", "Bass"} becomes Bass, Keys, Template. Repeated input names appear once, and
// a name outside TypeDisplayOrder, such as the effect type "EQ", is left out.
std::vector<std::string> OrderTypeColumn(const std::vector<std::string>& inNames)
{
    std::vector<std::string> ordered;
    for (std::string_view type : TypeDisplayOrder)
        if (std::find(inNames.begin(), inNames.end(), type) != inNames.end())
            ordered.emplace_back(type);
    return ordered;
}

// Edits the map in place, erasing each value that the instrument's vocabulary does not list under
// the same kind. "Latin" under "Genres" survives for an instrument but is erased for an effect.
bool KeepAuthorisedCharacteristics(
    std::map<std::string, std::vector<std::string>>& ioCharacteristics, uint32_t inInstrumentId)
{
    // Chosen once before the loop, so each kind is checked against the same side.
    const auto& vocabulary = CharacteristicsOf(inInstrumentId);
    for (auto& [kind, values] : ioCharacteristics)
    {
        // Named: this compiler release cannot capture a structured binding in a lambda.
        const std::string& name = kind;
        // A kind unknown to the vocabulary keeps all its values; without this test ListHolds would
        // answer false for each of them and empty the list. A known kind that loses its last value
        // stays in the map with an empty vector.
        if (vocabulary.Contains(name))
            std::erase_if(values, [&](const std::string& inValue)
                          { return !ListHolds(vocabulary, name, inValue); });
    }
    return true;
}

// Finds the kind for a value that comes without one: on an instrument, "Soundscape" gives "Styles"
// and "Techno" gives "Genres".
std::string_view KindOfLooseValue(std::string_view inValue, uint32_t inInstrumentId)
{
    for (const auto& [kind, values] : CharacteristicsOf(inInstrumentId))
        if (std::find(values.begin(), values.end(), inValue) != values.end())
            return kind;
    // The fallback makes unknown values look like characteristics, so the result does not prove
    // that a value is authorised. KeepAuthorisedCharacteristics would still erase such a value.
    return "Characteristics";
}

const TypeSubtypeMap& GetInstrumentTypeSubtypes()
{
    // Initialisation of a local static runs once even if several threads arrive together, so this
    // and the getters below need no lock for reading. The reference stays valid until the module's
    // statics are destroyed.
    static const TypeSubtypeMap sView = MakeListMap(InstrumentTypes);
    return sView;
}

const TypeSubtypeMap& GetEffectTypeSubtypes()
{
    static const TypeSubtypeMap sView = MakeListMap(EffectTypes);
    return sView;
}

const CharacteristicMap& GetInstrumentCharacteristics()
{
    static const CharacteristicMap sView = MakeListMap(InstrumentCharacteristics);
    return sView;
}

const CharacteristicMap& GetEffectCharacteristics()
{
    static const CharacteristicMap sView = MakeListMap(EffectCharacteristics);
    return sView;
}

// Takes the choice as a flag where the lookups above take an instrument id. Only the view asked
// for is built.
const TypeSubtypeMap& GetTypeSubtypes(bool inIsEffect)
{
    return inIsEffect ? GetEffectTypeSubtypes() : GetInstrumentTypeSubtypes();
}

// Both views have the same kinds as keys, so a caller can switch sides without changing how it
// reads the map.
const CharacteristicMap& GetCharacteristics(bool inIsEffect)
{
    return inIsEffect ? GetEffectCharacteristics() : GetInstrumentCharacteristics();
}

// Re-keys the catalogue's variation entries by instrument id and copies their names into owned
// strings, so that FindVariationRow need not search the list each time.
const std::map<int32_t, VariationRow>& GetVariationsTable()
{
    static const std::map<int32_t, VariationRow> sView = []
    {
        std::map<int32_t, VariationRow> table;
        // If an id occurred twice, the later entry would replace the earlier one.
        for (const InstrumentVariationsEntry& entry : InstrumentVariations)
            table[entry.mId] = {
                std::string(entry.mInfo.mParameterName),
                std::vector<std::string>(entry.mInfo.mNames.begin(), entry.mInfo.mNames.end())};
        return table;
    }();
    return sView;
}

// Returns a pointer into the shared static table: the caller does not own it and must check for
// null, the answer for an instrument without an entry.
const VariationRow* FindVariationRow(int32_t inInstrumentId)
{
    const auto& table = GetVariationsTable();
    const auto found = table.find(inInstrumentId);
    return found == table.end() ? nullptr : &found->second;
}

// Meant for type names. Apply it before GetSubtypeRenames, whose outer keys are the renamed types.
const RenameMap& GetTypeRenames()
{
    static const RenameMap sView = ToRenameMap(LegacyTypeRemap);
    return sView;
}

// Two levels: the current type name, then the old subtype name. Looking up "Piano" and then "Grand
// Piano" gives "Acoustic Grand". The result is const, so use find and expect types without an
// entry.
const std::map<std::string, RenameMap>& GetSubtypeRenames()
{
    static const std::map<std::string, RenameMap> sView = []
    {
        std::map<std::string, RenameMap> table;
        // The subscripts create the inner map at the first pair of a type, so a type appears only
        // if it has at least one rename.
        for (const auto& [type, pairs] : LegacySubtypeRemap)
            for (const auto& [from, to] : pairs)
                table[std::string(type)][std::string(from)] = std::string(to);
        return table;
    }();
    return sView;
}

const RenameMap& GetCharacteristicRenames()
{
    static const RenameMap sView = ToRenameMap(LegacyCharacteristicRemap);
    return sView;
}

// Maps a type to its table from characteristic to subtype. The sound effects table sits under the
// older key "SFX", so a lookup has to use the type name as it was before GetTypeRenames turns it
// into "Sound Effects".
const std::map<std::string, RenameMap>& GetLegacySubtypeTables()
{
    static const std::map<std::string, RenameMap> sView = []
    {
        return std::map<std::string, RenameMap>{
            {"Bass", ToRenameMap(BassSubtypeFromCharacteristic)},
            {"Lead", ToRenameMap(LeadSubtypeFromCharacteristic)},
            {"Pad", ToRenameMap(PadSubtypeFromCharacteristic)},
            {"SFX", ToRenameMap(SoundEffectsSubtypeFromCharacteristic)},
            {"Strings", ToRenameMap(StringsSubtypeFromCharacteristic)},
        };
    }();
    return sView;
}

// The set is for exact membership tests, so a name that differs in case or spacing counts as
// absent. Its iteration order is alphabetical by character code, not the order written here.
const std::set<std::string>& GetSoundDesigners()
{
    static const std::set<std::string> sNames{
        "Talvesk",        "Alric Vennholm", "Brisa Calloway", "Corin Ashdale", "Dela Marquand",
        "Eamon Triske",   "Fenna Ostrow",   "Galen Pryce",    "Hollis Quaide", "Iva Renfrew",
        "Jory Castellan", "Kestrel Moor",   "Lune Abernathy", "Maren Solberg", "Nico Farrand",
    };
    return sNames;
}

// Separate from the sound designers, so a name has to be looked up in the set that fits its role.
const std::set<std::string>& GetTributeArtists()
{
    static const std::set<std::string> sNames{
        "Orla Fenwick", "Pascal Dumaine", "Quinta Rosseau", "Rowan Teague", "Sable Winthrop",
    };
    return sNames;
}

// Collects the factory banks of each instrument once and returns a reference in every case, also
// for an instrument without banks or an id outside the range.
const std::set<std::string>& GetFactoryPacks(int32_t inInstrumentId)
{
    static const std::map<int32_t, std::set<std::string>> sPacks = []
    {
        std::map<int32_t, std::set<std::string>> packs;
        // Asks the catalogue for each id from 0 up to, but not including, kInstrumentCount. An
        // instrument numbered outside that range would get the empty set.
        for (int32_t id = 0; id < kInstrumentCount; ++id)
        {
            // Instruments without banks get no entry; the shared empty set answers for them.
            const std::span<const std::string_view> banks = GetProductFactoryBanks(id);
            if (!banks.empty())
                packs[id] = std::set<std::string>(banks.begin(), banks.end());
        }
        return packs;
    }();
    // Needs static storage, because the function returns a reference and a local set would be gone
    // before the caller could read it.
    static const std::set<std::string> sEmpty;
    const auto found = sPacks.find(inInstrumentId);
    return found == sPacks.end() ? sEmpty : found->second;
}

const std::map<int32_t, int32_t>& GetInstrumentSuccession()
{
    // Copies the catalogue's pairs into a map so that a caller can look up an instrument by id. An
    // instrument without an entry is simply absent.
    static const std::map<int32_t, int32_t> sView(InstrumentSuccessors.begin(),
                                                  InstrumentSuccessors.end());
    return sView;
}

// Offers the rows of ValidationMessages in code order. Code 41 is not among them; to get a title
// for any code, call GetValidationTitle.
const std::map<int32_t, std::string>& GetValidationCodeTexts()
{
    static const std::map<int32_t, std::string> sView = MakeCodeMap(ValidationMessages);
    return sView;
}

// Holds the five codes that have a fix. Where GetValidationFix answers with an empty view, this
// map has no key.
const std::map<int32_t, std::string>& GetValidationFixTexts()
{
    static const std::map<int32_t, std::string> sView = MakeCodeMap(ValidationFixes);
    return sView;
}
} // namespace Talvesk::PresetVocabulary
