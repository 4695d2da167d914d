// The catalogue's rows and companion tables: the maker's product range, indexed by instrument
// identifier. Every table is a literal built by constant initialisation, so readers on any
// thread find it complete from the first call to the last, module unload included.
#include "basictools/catalogue/InstrumentCatalogue.h"

#include <algorithm>

namespace Talvesk
{
namespace
{
// Identifiers keep the roles the rest of the system gives them: 16, 28 and 73 are one piano
// line, 9, 17, 23, 52, 59 and 88 electric pianos, 11 and 14 combo organs, 18 and 38 tonewheel
// organs, 26 the sampler with edit-mode variations, 1, 50 and 60 the multi-part hosts (60 the
// preset player), and every product with channel variations ("Stereo", "Mono") is an effect.
constexpr std::array<InstrumentCatalogueRow, kInstrumentCount> kCatalogue = {{
    /*   0 */ {"", 0, "", 0, "", ""},
    /*   1 */ {"Solvarra", 3, "solvarra", 10, " ", "solvarra-3"},
    /*   2 */ {"Brenmoor", 1, "brenmoor", 1, " V", "brenmoor-v"},
    /*   3 */ {"Quillet", 1, "quillet", 2, " V", "quillet-v"},
    /*   4 */ {"Pallimor", 1, "pallimor", 1, " V", "pallimor-v"},
    /*   5 */ {"Ostrevan", 1, "ostrevan", 3, " V", "ostrevan-v"},
    /*   6 */ {"Senvale", 1, "senvale", 1, " V", "senvale-v"},
    /*   7 */ {"Duvessa", 1, "duvessa", 1, " V", "duvessa-v"},
    /*   8 */ {"Marrowlyn", 1, "marrowlyn", 2, " V", "marrowlyn-v"},
    /*   9 */ {"Tessaline", 1, "tessaline", 3, " V", "tessaline-v"},
    /*  10 */ {"Corvanth", 1, "corvanth", 1, " V", "corvanth-v"},
    /*  11 */ {"Orvelle Combo", 1, "orvellecombo", 4, "", "orvelle-combo"},
    /*  12 */ {"Sablethorn", 1, "sablethorn", 7, " V", "sablethorn-v"},
    /*  13 */ {"Ondrevik", 1, "ondrevik", 2, " V", "ondrevik-v"},
    /*  14 */ {"Fenmarrow", 1, "fenmarrow", 4, " V", "fenmarrow-v"},
    /*  15 */ {"Glimmerhaze Reverb", 1, "glimmerhazereverb", 9, "", "glimmerhaze-reverb"},
    /*  16 */ {"Ostrevan", 2, "ostrevan", 3, " V", "ostrevan-v"},
    /*  17 */ {"Glasswick", 1, "glasswick", 3, " V", "glasswick-v"},
    /*  18 */ {"Harrowind", 1, "harrowind", 4, " V", "harrowind-v"},
    /*  19 */ {"Talmoreth", 1, "talmoreth", 8, "", "talmoreth"},
    /*  20 */ {"Wendrel Delay", 1, "wendreldelay", 9, "", "wendrel-delay"},
    /*  21 */ {"Kestrelle", 1, "kestrelle", 6, "", "kestrelle"},
    /*  22 */ {"Amberlode", 1, "amberlode", 2, "", "amberlode"},
    /*  23 */ {"Mossvane", 1, "mossvane", 3, " V", "mossvane-v"},
    /*  24 */ {"Stepwise Filter", 1, "stepwisefilter", 9, "", "stepwise-filter"},
    /*  25 */ {"Nerivane", 1, "nerivane", 2, " V", "nerivane-v"},
    /*  26 */ {"Drussel", 1, "drussel", 7, "", "drussel"},
    /*  27 */ {"Drisking", 1, "drisking", 5, "", "drisking"},
    /*  28 */ {"Ostrevan", 3, "ostrevan", 3, " V", "ostrevan-v"},
    /*  29 */ {"Veskel EQ", 1, "veskeleq", 9, "", "veskel-eq"},
    /*  30 */ {"Morrow EQ", 1, "morroweq", 9, "", "morrow-eq"},
    /*  31 */ {"Saltmere Filter", 1, "saltmerefilter", 9, "", "saltmere-filter"},
    /*  32 */ {"Thistle Filter", 1, "thistlefilter", 9, "", "thistle-filter"},
    /*  33 */ {"Yarrow EQ", 1, "yarroweq", 9, "", "yarrow-eq"},
    /*  34 */ {"Ebonreach", 1, "ebonreach", 8, "", "ebonreach"},
    /*  35 */ {"Caskwell", 1, "caskwell", 7, "", "caskwell"},
    /*  36 */ {"Duvessa", 2, "duvessa", 1, " V", "duvessa-v"},
    /*  37 */ {"Ondrevik", 2, "ondrevik", 2, " V", "ondrevik-v"},
    /*  38 */ {"Harrowind", 2, "harrowind", 4, " V", "harrowind-v"},
    /*  39 */ {"Brightwater", 1, "brightwater", 6, "", "brightwater"},
    /*  40 */ {"Quellmoor Comp", 1, "quellmoorcomp", 9, "", "quellmoor-comp"},
    /*  41 */ {"Ravencrest Comp", 1, "ravencrestcomp", 9, "", "ravencrest-comp"},
    /*  42 */ {"Silverbrook Comp", 1, "silverbrookcomp", 9, "", "silverbrook-comp"},
    /*  43 */ {"Glassroom Reverb", 1, "glassroomreverb", 9, "", "glassroom-reverb"},
    /*  44 */ {"Harrow Tape Delay", 1, "harrowtapedelay", 9, "", "harrow-tape-delay"},
    /*  45 */ {"Cinder Delay", 1, "cinderdelay", 9, "", "cinder-delay"},
    /*  46 */ {"Oldmere Delay", 1, "oldmeredelay", 9, "", "oldmere-delay"},
    /*  47 */ {"Nightvale Spring", 1, "nightvalespring", 9, "", "nightvale-spring"},
    /*  48 */ {"Mirefall Shimmer", 1, "mirefallshimmer", 9, "", "mirefall-shimmer"},
    /*  49 */ {"Pellucid Plate", 1, "pellucidplate", 9, "", "pellucid-plate"},
    /*  50 */ {"Tandemar", 0, "tandemar", 10, "", "tandemar"},
    /*  51 */ {"Corvanth", 2, "corvanth", 1, " V", "corvanth-v"},
    /*  52 */ {"Tessaline", 2, "tessaline", 3, " V", "tessaline-v"},
    /*  53 */ {"Vireline", 1, "vireline", 5, " V", "vireline-v"},
    /*  54 */ {"Sable Chorus", 1, "sablechorus", 9, "", "sable-chorus"},
    /*  55 */ {"Murkwater Flanger", 1, "murkwaterflanger", 9, "", "murkwater-flanger"},
    /*  56 */ {"Emberline Phaser", 1, "emberlinephaser", 9, "", "emberline-phaser"},
    /*  57 */ {"Stillpond", 1, "stillpond", 8, "", "stillpond"},
    /*  58 */ {"Duvessa", 3, "duvessa", 1, " V", "duvessa-v"},
    /*  59 */ {"Glasswick", 2, "glasswick", 3, " V", "glasswick-v"},
    /*  60 */ {"Solvarra", 4, "solvarra", 10, "", "solvarra"},
    /*  61 */ {"Quill Chorus", 1, "quillchorus", 9, "", "quill-chorus"},
    /*  62 */ {"Morrowgate", 1, "morrowgate", 3, " V", "morrowgate-v"},
    /*  63 */ {"Glint Ensemble", 1, "glintensemble", 9, "", "glint-ensemble"},
    /*  64 */ {"Raven Rotor", 1, "ravenrotor", 9, "", "raven-rotor"},
    /*  65 */ {"Nerivane", 2, "nerivane", 2, " V", "nerivane-v"},
    /*  66 */ {"Lumen Pocket", 1, "lumenpocket", 8, "", "lumen-pocket"},
    /*  67 */ {"Harbinmoss", 1, "harbinmoss", 1, " V", "harbinmoss-v"},
    /*  68 */ {"Kelvane", 1, "kelvane", 1, " V", "kelvane-v"},
    /*  69 */ {"Weldrake Comp", 1, "weldrakecomp", 9, "", "weldrake-comp"},
    /*  70 */ {"Ashgrove", 1, "ashgrove", 2, "", "ashgrove"},
    /*  71 */ {"Frostmantle Verb", 1, "frostmantleverb", 9, "", "frostmantle-verb"},
    /*  72 */ {"Pallimor", 2, "pallimor", 1, " V", "pallimor-v"},
    /*  73 */ {"Ostrevan", 4, "ostrevan", 3, " V", "ostrevan-v"},
    /*  74 */ {"Yarrowby", 1, "yarrowby", 4, " V", "yarrowby-v"},
    /*  75 */ {"Saltmere", 1, "saltmere", 7, " V", "saltmere-v"},
    /*  76 */ {"Harbinmoss", 2, "harbinmoss", 1, " V", "harbinmoss-v"},
    /*  77 */ {"Palewind Delay", 1, "palewinddelay", 9, "", "palewind-delay"},
    /*  78 */ {"Coilspring Verb", 1, "coilspringverb", 9, "", "coilspring-verb"},
    /*  79 */ {"Duskline Delay", 1, "dusklinedelay", 9, "", "duskline-delay"},
    /*  80 */ {"Corvanth", 3, "corvanth", 1, " V", "corvanth-v"},
    /*  81 */ {"Ondrevik", 3, "ondrevik", 2, " V", "ondrevik-v"},
    /*  82 */ {"Gravelline Dist", 1, "gravellinedist", 9, "", "gravelline-dist"},
    /*  83 */ {"Fenmarrow", 2, "fenmarrow", 4, " V", "fenmarrow-v"},
    /*  84 */ {"Tidewrack Filter", 1, "tidewrackfilter", 9, "", "tidewrack-filter"},
    /*  85 */ {"Marrowlyn", 2, "marrowlyn", 2, " V", "marrowlyn-v"},
    /*  86 */ {"Hollowmere Chorus", 1, "hollowmerechorus", 9, "", "hollowmere-chorus"},
    /*  87 */ {"Cindral", 1, "cindral", 1, " V", "cindral-v"},
    /*  88 */ {"Tessaline", 3, "tessaline", 3, " V", "tessaline-v"},
    /*  89 */ {"Wispfield", 1, "wispfield", 5, " V", "wispfield-v"},
    /*  90 */ {"Oriel Delay", 1, "orieldelay", 9, "", "oriel-delay"},
    /*  91 */ {"Quarrystone", 1, "quarrystone", 3, " V", "quarrystone-v"},
    /*  92 */ {"Mistwell", 1, "mistwell", 8, "", "mistwell"},
    /*  93 */ {"Brackenhurst", 1, "brackenhurst", 4, " V", "brackenhurst-v"},
    /*  94 */ {"Quillet", 2, "quillet", 2, " V", "quillet-v"},
    /*  95 */ {"Ravensong Reverb", 1, "ravensongreverb", 9, "", "ravensong-reverb"},
    /*  96 */ {"Lanternfly Phaser", 1, "lanternflyphaser", 9, "", "lanternfly-phaser"},
    /*  97 */ {"Pallimor", 3, "pallimor", 1, " V", "pallimor-v"},
    /*  98 */ {"Vireline", 2, "vireline", 5, " V", "vireline-v"},
    /*  99 */ {"Sabre Drive", 1, "sabredrive", 9, "", "sabre-drive"},
    /* 100 */ {"Wisp Delay", 1, "wispdelay", 9, "", "wisp-delay"},
    /* 101 */ {"Reedmarsh Tremolo", 1, "reedmarshtremolo", 9, "", "reedmarsh-tremolo"},
    /* 102 */ {"Orlandine", 1, "orlandine", 2, " V", "orlandine-v"},
    /* 103 */ {"Marrowlyn", 3, "marrowlyn", 2, " V", "marrowlyn-v"},
    /* 104 */ {"Bracken Echo", 1, "brackenecho", 9, "", "bracken-echo"},
}};

// All three modes carry the same name, so the position alone tells them apart; a search by name
// would stop at index 0.
constexpr std::array<std::string_view, 3> kEditModeVariations = {"Hesket", "Hesket", "Hesket"};
// The position is the variation index that goes with a preset, so reordering names changes what an
// existing index means.
constexpr std::array<std::string_view, 2> kPianoVariations = {"Piano Grand", "Piano Upright"};
// Begins with the two names of kPianoVariations in the same order, so indices 0 and 1 name the
// same models for 16 and for its successor 28. New models belong at the end to keep that true.
constexpr std::array<std::string_view, 4> kPianoModelVariations = {"Piano Grand", "Piano Upright",
                                                                   "Piano Felt", "Piano Soft"};
// An index has a meaning only together with its product's list: "Mono" is 1 here, 2 in
// kStereoMonoToStereoMono and absent from kStereoMonoToStereo.
constexpr std::array<std::string_view, 2> kStereoMono = {"Stereo", "Mono"};
// Index 1 is "MonoToStereo" here, where the two-name list above has "Mono".
constexpr std::array<std::string_view, 3> kStereoMonoToStereoMono = {"Stereo", "MonoToStereo",
                                                                     "Mono"};
constexpr std::array<std::string_view, 2> kStereoMonoToStereo = {"Stereo", "MonoToStereo"};
// Gives identifier 0 a real entry, so FindInstrumentVariations(0) returns one name instead of
// null.
constexpr std::array<std::string_view, 1> kUndefined = {"Undefined"};

// Builds the entry shared by the effects with channel forms, which differ just in their name list.
// The result views inNames without copying it, so the list must have static storage, as the arrays
// above do.
constexpr VariationInfo Channels(std::span<const std::string_view> inNames)
{
    // The last value keeps an effect at one editor entry however many channel forms it has,
    // because SeparateVariants then returns null for it.
    return {kVariationsParameterName, inNames, false};
}

// The sampler's edit modes, the piano line's models and the effects' channel forms. Instrument
// 0 holds the single variation "Undefined" of presets that name no instrument.
constexpr std::array<InstrumentVariationsEntry, 26> kVariations = {{
    {0, {"", kUndefined, false}},
    {16, {"Piano Model", kPianoVariations, false}},
    {20, Channels(kStereoMono)},
    {26, {"Voice1_Drussel_Voice_EditMode", kEditModeVariations, false}},
    {28, {"Piano Model", kPianoModelVariations, false}},
    {29, Channels(kStereoMono)},
    {30, Channels(kStereoMono)},
    {33, Channels(kStereoMono)},
    {40, Channels(kStereoMono)},
    {41, Channels(kStereoMono)},
    {42, Channels(kStereoMono)},
    {44, Channels(kStereoMono)},
    {45, Channels(kStereoMono)},
    {46, Channels(kStereoMono)},
    {54, Channels(kStereoMono)},
    {55, Channels(kStereoMono)},
    {56, Channels(kStereoMono)},
    {61, Channels(kStereoMono)},
    {63, Channels(kStereoMono)},
    {64, Channels(kStereoMono)},
    {79, Channels(kStereoMonoToStereoMono)},
    {90, Channels(kStereoMonoToStereoMono)},
    {95, Channels(kStereoMonoToStereo)},
    {99, Channels(kStereoMonoToStereoMono)},
    {100, Channels(kStereoMonoToStereo)},
    {104, Channels(kStereoMonoToStereo)},
}};

// Checks at compile time the order that the binary search in FindInstrumentVariations relies on.
// Equal neighbours fail as well, so an identifier cannot appear twice.
constexpr bool AscendingIds()
{
    // Starts at 1 because each entry is compared with the one before it. Placing 28 after 29 would
    // give 29 >= 28 and return false.
    for (size_t i = 1; i < kVariations.size(); ++i)
        if (kVariations[i - 1].mId >= kVariations[i].mId)
            return false;
    return true;
}
// Stops the build when a new entry is put in the wrong place. Without it the search could miss
// existing entries and report them as having no variations, with no error at run time.
static_assert(AscendingIds(), "variations are looked up by identifier in ascending order");

// Products whose factory banks were renamed between versions keep the names of each version;
// the validator accepts these packs as factory packs of their product.
constexpr std::array<std::string_view, 3> kBanks22 = {"Factory", "Factory 2",
                                                      "Wavetable Essentials"};
// A product's own list replaces the list of its kind in GetFactoryBanksOfProduct and is not added
// to it. Names that should still count, such as "Factory", must therefore be repeated here.
constexpr std::array<std::string_view, 3> kBanks26 = {"Factory", "Drum Machines", "Voice Kits"};
// Product 48 is an effect, so this list takes the place of EffectFactoryBanks, and the
// channel-form banks "Mono", "Stereo" and "MonoToStereo" are not part of its answer.
constexpr std::array<std::string_view, 2> kBanks48 = {"Factory", "Factory 2"};
// The first name equals the text GetPlayerFactoryBankName builds from row 60, "Solvarra" + "
// Factory". Renaming that row changes the built name but not this literal, so the two have to be
// edited together. Plain "Factory" is not in this list.
constexpr std::array<std::string_view, 3> kBanks60 = {"Solvarra Factory", "Solvarra 3 Factory",
                                                      "Solvarra 4 Factory"};
constexpr std::array<std::string_view, 3> kBanks66 = {"Factory", "Classic Banks",
                                                      "Expansion Banks"};
// Shared by products 77 and 78; a change here reaches both.
constexpr std::array<std::string_view, 3> kBanks77 = {"Factory", "Factory 2", "Factory 3"};

// Ties an identifier to a view of one of the lists above. The view owns nothing and stays valid
// because those arrays live as long as the program.
struct ProductBanks
{
    int32_t mId;
    std::span<const std::string_view> mBanks;
};
// Searched from front to back, so the order is free and the first match wins. The size is part of
// the type: a row too many fails to compile, while a row too few leaves a zeroed entry for
// identifier 0, whose empty view reads the same as having no list.
constexpr std::array<ProductBanks, 7> kProductFactoryBanks = {{
    {22, kBanks22},
    {26, kBanks26},
    {48, kBanks48},
    {60, kBanks60},
    {66, kBanks66},
    {77, kBanks77},
    {78, kBanks77},
}};
} // namespace

// GetInstrumentName reads this table by identifier and GetCatalogueInstrumentName reads it by
// name, so each short name must appear once for the way back to work. For example, 11 shows as
// "Orvelle", and "Orvelle" leads back to "Orvelle Combo". The extern declaration in the header
// gives this constexpr table external linkage; without it, other source files could not link to
// it.
constexpr std::array<std::pair<int32_t, std::string_view>, 10> InstrumentNameOverrides = {{
    {11, "Orvelle"},
    {60, "Solvarra"},
    {69, "Weldrake"},
    {77, "Palewind"},
    {78, "Coilspring"},
    {82, "Gravelline"},
    {84, "Tidewrack"},
    {86, "Hollowmere"},
    {96, "Lanternfly"},
    {101, "Reedmarsh"},
}};

// GetSuccessorId takes one step, and a successor can itself be a legacy identifier: 16 leads to
// 28, and 28 leads to 73. A caller that wants the end of the line has to repeat the lookup. Each
// successor here is larger than its legacy identifier, which guarantees that such a walk ends; a
// new pair should keep to that. In-between generations need not have a pair: 7 goes straight to
// 58, and 36 has no successor entry.
constexpr std::array<std::pair<int32_t, int32_t>, 11> InstrumentSuccessors = {{
    {1, 60},
    {3, 94},
    {4, 72},
    {6, 68},
    {7, 58},
    {8, 103},
    {9, 88},
    {16, 28},
    {17, 59},
    {18, 38},
    {28, 73},
}};

// The public copy of the table checked above. Its views still point at the same name arrays, and
// its size must match the header's declaration or the build fails.
constexpr std::array<InstrumentVariationsEntry, 26> InstrumentVariations = kVariations;

// The fallback for instruments without their own list, and also for identifiers outside the
// catalogue, since IsEffectInstrument is false for those.
constexpr std::array<std::string_view, 2> InstrumentFactoryBanks = {FactoryBankName,
                                                                    kLegacyFactoryBankName};
// Besides "Factory", the names are the channel forms, spelled as in the effects' variation lists.
constexpr std::array<std::string_view, 4> EffectFactoryBanks = {FactoryBankName, "Mono", "Stereo",
                                                                "MonoToStereo"};

// The returned row is static data, so callers may keep the pointer and must not free it. A
// non-null result does not mean a known instrument: identifier 0 has a row with empty texts.
const InstrumentCatalogueRow* GetCatalogueRow(int32_t inId)
{
    // Both ends are tested before the cast below, which would turn -1 into a huge index. The last
    // valid identifier is 104.
    if (inId < 0 || inId >= kInstrumentCount)
        return nullptr;
    // The identifier is the position in the table, so a row inserted in the middle would renumber
    // the products after it; new rows go at the end, with kInstrumentCount raised to match.
    return &kCatalogue[static_cast<size_t>(inId)];
}

// Looks the identifier up by binary search and returns a pointer into the static table. Null is an
// ordinary answer, meaning a single variation, and callers have to test for it.
const VariationInfo* FindInstrumentVariations(int32_t inId)
{
    // Finds the first entry whose identifier is not below inId. That is the match itself or the
    // next larger one: 28 finds 28, 27 also stops at 28, and 105 runs to the end.
    const auto found =
        std::lower_bound(InstrumentVariations.begin(), InstrumentVariations.end(), inId,
                         [](const InstrumentVariationsEntry& inEntry, int32_t inKey)
                         { return inEntry.mId < inKey; });
    // The end test must come first because the end position cannot be dereferenced. The equality
    // test then rejects a neighbour, so 27 gives null although the search stopped at 28.
    return found != InstrumentVariations.end() && found->mId == inId ? &found->mInfo : nullptr;
}

// An empty result is the signal on which GetFactoryBanksOfProduct falls back to the list of the
// kind. An entry with an empty list would therefore act as if it were not there.
std::span<const std::string_view> GetProductFactoryBanks(int32_t inId)
{
    for (const ProductBanks& entry : kProductFactoryBanks)
        if (entry.mId == inId)
            return entry.mBanks;
    return {};
}
} // namespace Talvesk
