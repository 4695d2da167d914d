#include "constants/PresetVocabulary.h"

namespace Talvesk::PresetVocabulary
{
const char* const kInstrument23Subtype = "Digital Piano";
const char* const kLegacyCollectionMarker = "Senvale Factory";

const TypeSubtypeMap& GetInstrumentTypeSubtypes()
{
    static const TypeSubtypeMap sTable = {
        {"Bass", {"Bass Line", "Hard Bass", "Plucked Bass", "Soft Bass", "Sub Bass"}},
        {"Brass & Winds",
         {"Brass Acoustic", "Brass Hybrid", "Brass Synth", "Winds Acoustic", "Winds Hybrid",
          "Winds Synth"}},
        {"Keys",
         {"Classic Synth Keys", "Lofi Keys", "Evolving Keys", "Percussive Keys", "Plucked Keys",
          "Bells", "Mallets"}},
        {"Lead",
         {"Solo Lead", "Poly Lead", "Big Lead", "Hard Lead", "Soft Lead", "Percussive Lead",
          "Plucked Lead", "Dirty Lead", "Synced Lead"}},
        {"Pad",
         {"Choir", "Atmosphere", "Classic Synth Pad", "Evolving Pad", "Bright Pad", "Strings Pad"}},
        {"Drums",
         {"Clap", "Cowbell", "Cymbal", "High Hat", "Kick", "Drum Kit", "Snare", "Tom", "Percussion",
          "Creative Drums", "Drum Loop"}},
        {"Sound Effects",
         {"Ambient SFX", "Nature Sounds", "Soundtrack", "Noise", "Creative SFX", "Machines", "Hit",
          "Sweeps", "Drone"}},
        {"Sequence", {"Arpeggio", "Rhythmic Sequence", "Noise Sequence", "Melodic Sequence"}},
        {"Strings", {"Bowed Strings", "Plucked Strings", "String Ensemble", "Guitar"}},
        {"Piano", {"Acoustic Grand", "Acoustic Upright", "Hybrid", "Percussive"}},
        {"Electric Piano", {"Clavinet", "Classic EP", "Creative EP", "Digital Piano"}},
        {"Organ", {"Combo Organ", "Synth Organ", "Tonewheel Organ", "Pipe Organ"}},
        {"Vocal", {"Real Choir", "Synth Choir", "Vocoder"}},
        {"Template", {}},
        {"Custom", {}},
    };
    return sTable;
}

const TypeSubtypeMap& GetEffectTypeSubtypes()
{
    static const TypeSubtypeMap sTable = {
        {"EQ",
         {"Classic EQ", "Dynamic EQ", "Graphical EQ", "Loudness Curve", "M/S EQ", "Resonant EQ",
          "Telephone FX", "Tilt", "Vocal Presence"}},
        {"Filter",
         {"Bandpass", "Comb Filter", "Envelope Filter", "Formant", "High pass", "Low pass",
          "Modulated Filter", "Multimode Filter", "Notch Filter", "Sequenced Filter",
          "Static Filter", "Wah FX"}},
        {"Dynamics",
         {"Clipper", "Compressor", "De-Esser", "Ducker", "Expander", "Gate", "Glue Comp", "Limiter",
          "Multiband Comp", "Levelling", "Transient Shaper", "Wobble"}},
        {"Reverb",
         {"Ambience Reverb", "Chamber", "Church Reverb", "Early Reflections", "FX Reverb",
          "Gated Reverb", "Hall", "IR Reverb", "Non Linear", "Plate", "Reverse Reverb", "Room",
          "Spring", "Studio Reverb"}},
        {"Delay",
         {"Analog Delay", "Creative Delay", "Digital Delay", "Doubler", "Looper", "M/S Delay",
          "Modulated Delay", "Multi-tap Delay", "Ping-Pong Delay", "Slap Delay", "Tape Delay"}},
        {"Modulation",
         {"Chorus", "Flanger", "Rotator", "Panner", "Phaser", "Ring Mod", "Sequenced Modulation",
          "Tremolo", "Vibrato", "Frequency Shifter"}},
        {"Distortion",
         {"Bass Amp", "Bitcrusher", "Cabinet & Speaker", "Feedback", "Fuzz", "Guitar Amp",
          "Multiband Distortion", "Overdrive", "Preamp", "Saturation", "Tube Distortion",
          "Waveshaper"}},
        {"Pitch",
         {"Arpeggiator", "Pitch Shifter", "Doubler", "Granular", "Harmonizer", "MicroShift",
          "Pitch Correction", "Octaver", "Unison/Spread", "Vocoder", "Tape Stop"}},
        {"Utilities",
         {"Audio Repair", "Dithering", "Gain", "Metering", "Noise Reduction", "Signal Generator",
          "Tuner", "Modulator", "Phase Correction"}},
        {"FX Chain", {"Bus Processing", "Channel Strip", "Mastering", "Mixing", "Multi FX"}},
        {"Other",
         {"Enhancer", "Exciter", "Imaging", "Mechanical", "Phase Shifter", "Spectral FX",
          "Sub Bass", "Surround", "Tape", "Template", "Time Stretch", "Vinyl"}},
        {"Rhythmic", {"Gated Rhythm", "Stutter", "Beat Repeat", "Groove & Swing", "Sequenced"}},
        {"Transition", {"Sweeps", "Risers"}},
        {"Texture", {"Crackles", "Ambiance", "Slow Movement", "Reverse"}},
        {"Stereo", {"Enhancer", "Modulated Stereo"}},
        {"Experimental", {"Glitches", "Sci-Fi"}},
        {"Template", {}},
        {"Custom", {}},
    };
    return sTable;
}

const CharacteristicMap& GetInstrumentCharacteristics()
{
    static const CharacteristicMap sTable = {
        {"Characteristics",
         {"Acoustic",    "Additive",    " Ad Libs", "Amp",       "Analog",       "Arpeggiated",
          "Chord",       "Delay",       "Digital",  "Distorted", "Dry",          "Ensemble",
          "Evolving",    "Filtered",    "FM",       "Gated",     "Glide",        "Glitch",
          "Granular",    "Hoover",      "Hybrid",   "Layered",   "Leslie",       "Long",
          "Multi/Split", "Natural",     "Noise",    "Phrases",   "Processed",    "Random",
          "Reese",       "Reverb",      "Reversed", "Rise",      "Sample-based", "Sequence/Loop",
          "Short",       "Slow Attack", "Solo",     "Stab",      "Synced",       "Synth",
          "Transient",   "Tribute",     "Vibrato",  "Wah"}},
        {"Styles",
         {"Acid",    "Airy",       "Atmospheric", "Bizarre", "Bright", "Classic", "Clean",
          "Complex", "Dark",       "Deep",        "Dirty",   "Funky",  "Hard",    "Harsh",
          "Huge",    "Mellow",     "Melodic",     "Punchy",  "Sad",    "Sharp",   "Simple",
          "Soft",    "Soundscape", "Thin",        "Warm"}},
        {"Genres",
         {"60s",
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
          "World"}},
    };
    return sTable;
}

const CharacteristicMap& GetEffectCharacteristics()
{
    static const CharacteristicMap sTable = {
        {"Characteristics", {"Acoustic",      "Bass",         "Digital",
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
                             "Triggered",     "Tube",         "Vocals"}},
        {"Styles",
         {"Airy",   "Atmospheric", "Bizarre",  "Bright",    "Chaotic",  "Dark",    "Dusty",
          "Fast",   "Glitchy",     "Harsh",    "Hissy",     "Hypnotic", "Loud",    "Lush",
          "Mellow", "Metallic",    "Piercing", "Pulsating", "Sci-Fi",   "Shimmer", "Slammed",
          "Slow",   "Subtle",      "Thick",    "Thin",      "Warm",     "Wide"}},
        {"Genres",
         {"60s",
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
          "World"}},
    };
    return sTable;
}

const TypeSubtypeMap& GetTypeSubtypes(bool inIsEffect)
{
    return inIsEffect ? GetEffectTypeSubtypes() : GetInstrumentTypeSubtypes();
}

const CharacteristicMap& GetCharacteristics(bool inIsEffect)
{
    return inIsEffect ? GetEffectCharacteristics() : GetInstrumentCharacteristics();
}

const std::map<int32_t, VariationRow>& GetVariationsTable()
{
    static const std::map<int32_t, VariationRow> sTable = []
    {
        std::map<int32_t, VariationRow> table;
        table[0] = {"", {"Undefined"}};
        table[16] = {"Piano Model", {"Piano Grand", "Piano Upright"}};
        table[26] = {"Voice1_Drussel_Voice_EditMode", {"Hesket", "Hesket", "Hesket"}};
        table[28] = {"Piano Model", {"Piano Grand", "Piano Upright", "Piano Felt", "Piano Soft"}};
        for (int32_t id : {20, 29, 30, 33, 40, 41, 42, 44, 45, 46, 54, 55, 56, 61, 63, 64})
            table[id] = {"Variations", {"Stereo", "Mono"}};
        for (int32_t id : {79, 90, 99})
            table[id] = {"Variations", {"Stereo", "MonoToStereo", "Mono"}};
        for (int32_t id : {95, 100, 104})
            table[id] = {"Variations", {"Stereo", "MonoToStereo"}};
        return table;
    }();
    return sTable;
}

const VariationRow* FindVariationRow(int32_t inInstrumentId)
{
    const auto& table = GetVariationsTable();
    const auto found = table.find(inInstrumentId);
    return found == table.end() ? nullptr : &found->second;
}

const RenameMap& GetTypeRenames()
{
    static const RenameMap sTable = {
        {"Percussive", "Drums"}, {"Percussion", "Drums"},  {"Brass", "Brass & Winds"},
        {"Synth Lead", "Lead"},  {"SFX", "Sound Effects"}, {"Guitar", "Keys"},
    };
    return sTable;
}

const std::map<std::string, RenameMap>& GetSubtypeRenames()
{
    static const std::map<std::string, RenameMap> sTable = {
        {"Piano",
         {{"Grand Piano", "Acoustic Grand"},
          {"Upright Piano", "Acoustic Upright"},
          {"Cinematic Piano", "Hybrid"},
          {"Creative Piano", "Hybrid"}}},
        {"Brass & Winds",
         {{"Orchestral Brass", "Brass Acoustic"},
          {"Creative Brass", "Brass Hybrid"},
          {"Wind Ensemble", "Winds Hybrid"},
          {"Woodwind", "Winds Acoustic"},
          {"Synth Brass", "Brass Synth"}}},
    };
    return sTable;
}

const RenameMap& GetCharacteristicRenames()
{
    static const RenameMap sTable = {
        {"Soundscapes", "Soundscape"},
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
        {"Quiet", ""},
    };
    return sTable;
}

const std::map<std::string, RenameMap>& GetLegacySubtypeTables()
{
    static const std::map<std::string, RenameMap> sTable = {
        {"Bass",
         {{"Aggressive", "Hard Bass"},
          {"Dark", "Sub Bass"},
          {"Digital", "Digital Bass"},
          {"Hard", "Hard Bass"},
          {"Quiet", "Sub Bass"},
          {"Short", "Plucked Bass"}}},
        {"Lead",
         {{"Aggressive", "Hard Lead"},
          {"Ambient", "Soft Lead"},
          {"Dark", "Soft Lead"},
          {"Ensemble", "Poly Lead"},
          {"Funky", "Solo Lead"},
          {"Hard", "Hard Lead"},
          {"Quiet", "Soft Lead"},
          {"Short", "Plucked Lead"},
          {"Simple", "Solo Lead"},
          {"Soft", "Soft Lead"}}},
        {"Pad",
         {{"Acid", "Bright Pad"},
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
        {"SFX", {{"Ambient", "Ambient SFX"}, {"Noise", "Noise"}, {"Soundtrack", "Soundtrack"}}},
        {"Strings",
         {{"Ensemble", "String Ensemble"},
          {"Long", "Bowed Strings"},
          {"Short", "Plucked Strings"}}},
    };
    return sTable;
}

const std::set<std::string>& GetSoundDesigners()
{
    static const std::set<std::string> sNames = {
        "Talvesk",        "Alric Vennholm", "Brisa Calloway", "Corin Ashdale", "Dela Marquand",
        "Eamon Triske",   "Fenna Ostrow",   "Galen Pryce",    "Hollis Quaide", "Iva Renfrew",
        "Jory Castellan", "Kestrel Moor",   "Lune Abernathy", "Maren Solberg", "Nico Farrand",
    };
    return sNames;
}

const std::set<std::string>& GetTributeArtists()
{
    static const std::set<std::string> sNames = {
        "Orla Fenwick", "Pascal Dumaine", "Quinta Rosseau", "Rowan Teague", "Sable Winthrop",
    };
    return sNames;
}

const std::set<std::string>& GetFactoryPacks(int32_t inInstrumentId)
{
    static const std::set<std::string> sEmpty;
    static const std::set<std::string> s22 = {"Factory", "Factory 2", "Wavetable Essentials"};
    static const std::set<std::string> s26 = {"Factory", "Drum Machines", "Voice Kits"};
    static const std::set<std::string> s66 = {"Factory", "Classic Banks", "Expansion Banks"};
    switch (inInstrumentId)
    {
    case 22:
        return s22;
    case 26:
        return s26;
    case 66:
        return s66;
    default:
        return sEmpty;
    }
}

const std::map<int32_t, int32_t>& GetInstrumentSuccession()
{
    static const std::map<int32_t, int32_t> sTable = {
        {1, 60},  {18, 38}, {4, 72}, {7, 58},  {3, 94}, {8, 103},
        {16, 28}, {28, 73}, {6, 68}, {17, 59}, {9, 88},
    };
    return sTable;
}

const std::map<int32_t, std::string>& GetValidationCodeTexts()
{
    static const std::map<int32_t, std::string> sTable = {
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
    return sTable;
}

const std::map<int32_t, std::string>& GetValidationFixTexts()
{
    static const std::map<int32_t, std::string> sTable = {
        {10, "Remove characteristics not authorized."},
        {11, "Force the type according to the subtype."},
        {12, "Reset Min-Max to 0-1 and change macro value while keeping the parameter value when "
             "it's possible"},
        {13, "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1."},
        {14, "Set Parts to Active."},
    };
    return sTable;
}
} // namespace Talvesk::PresetVocabulary
