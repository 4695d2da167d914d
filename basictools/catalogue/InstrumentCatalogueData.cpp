// The catalogue's rows: the maker's product range, indexed by instrument identifier.
#include "basictools/catalogue/InstrumentCatalogue.h"

#include <array>

namespace Talvesk
{
namespace
{
const std::array<InstrumentCatalogueRow, kInstrumentCount> kCatalogue = {{
    /*   0 */ {"", 0, "", 0, "", ""},
    /*   1 */ {"Solvarra", 1, "solvarra", 10, "", "solvarra"},
    /*   2 */ {"Brenmoor", 1, "brenmoor", 1, " V", "brenmoor-v"},
    /*   3 */ {"Quillet", 1, "quillet", 2, " V", "quillet-v"},
    /*   4 */ {"Pallimor", 1, "pallimor", 1, " V", "pallimor-v"},
    /*   5 */ {"Ostrevan", 1, "ostrevan", 3, " V", "ostrevan-v"},
    /*   6 */ {"Harrowind", 1, "harrowind", 4, " V", "harrowind-v"},
    /*   7 */ {"Duvessa", 1, "duvessa", 1, " V", "duvessa-v"},
    /*   8 */ {"Marrowlyn", 1, "marrowlyn", 2, " V", "marrowlyn-v"},
    /*   9 */ {"Tessaline", 1, "tessaline", 6, " V", "tessaline-v"},
    /*  10 */ {"Corvanth", 1, "corvanth", 1, " V", "corvanth-v"},
    /*  11 */ {"Vireline", 1, "vireline", 5, " V", "vireline-v"},
    /*  12 */ {"Sablethorn", 1, "sablethorn", 7, " V", "sablethorn-v"},
    /*  13 */ {"Ondrevik", 1, "ondrevik", 2, " V", "ondrevik-v"},
    /*  14 */ {"Fenmarrow", 1, "fenmarrow", 1, " V", "fenmarrow-v"},
    /*  15 */ {"Glimmerhaze Reverb", 1, "glimmerhazereverb", 9, "", "glimmerhaze-reverb"},
    /*  16 */ {"Brenmoor", 2, "brenmoor", 1, " V", "brenmoor-v"},
    /*  17 */ {"Quillet", 2, "quillet", 2, " V", "quillet-v"},
    /*  18 */ {"Ostrevan", 2, "ostrevan", 3, " V", "ostrevan-v"},
    /*  19 */ {"Talmoreth", 1, "talmoreth", 8, "", "talmoreth"},
    /*  20 */ {"Wendrel Delay", 1, "wendreldelay", 9, "", "wendrel-delay"},
    /*  21 */ {"Kestrelle Chorus", 1, "kestrellechorus", 9, "", "kestrelle-chorus"},
    /*  22 */ {"Amberlode Comp", 1, "amberlodecomp", 9, "", "amberlode-comp"},
    /*  23 */ {"Harrowind", 2, "harrowind", 4, " V", "harrowind-v"},
    /*  24 */ {"Pallimor", 2, "pallimor", 1, " V", "pallimor-v"},
    /*  25 */ {"Nerivane", 1, "nerivane", 2, " V", "nerivane-v"},
    /*  26 */ {"Cindral", 1, "cindral", 1, " V", "cindral-v"},
    /*  27 */ {"Drisking Phaser", 1, "driskingphaser", 9, "", "drisking-phaser"},
    /*  28 */ {"Lumenfold Flanger", 1, "lumenfoldflanger", 9, "", "lumenfold-flanger"},
    /*  29 */ {"Veskel Filter", 1, "veskelfilter", 9, "", "veskel-filter"},
    /*  30 */ {"Morrowgate", 1, "morrowgate", 3, " V", "morrowgate-v"},
    /*  31 */ {"Saltmere", 1, "saltmere", 7, " V", "saltmere-v"},
    /*  32 */ {"Thistlecrown", 1, "thistlecrown", 6, " V", "thistlecrown-v"},
    /*  33 */ {"Yarrowby", 1, "yarrowby", 4, " V", "yarrowby-v"},
    /*  34 */ {"Ebonreach Drive", 1, "ebonreachdrive", 9, "", "ebonreach-drive"},
    /*  35 */ {"Caskwell Tape", 1, "caskwelltape", 9, "", "caskwell-tape"},
    /*  36 */ {"Duvessa", 2, "duvessa", 1, " V", "duvessa-v"},
    /*  37 */ {"Ondrevik", 2, "ondrevik", 2, " V", "ondrevik-v"},
    /*  38 */ {"Fenmarrow", 2, "fenmarrow", 1, " V", "fenmarrow-v"},
    /*  39 */ {"Brightwater EQ", 1, "brightwatereq", 9, "", "brightwater-eq"},
    /*  40 */ {"Quellmoor Crusher", 1, "quellmoorcrusher", 9, "", "quellmoor-crusher"},
    /*  41 */ {"Ravenholt", 1, "ravenholt", 2, " V", "ravenholt-v"},
    /*  42 */ {"Silverbrook", 1, "silverbrook", 1, " V", "silverbrook-v"},
    /*  43 */ {"Glasswick", 1, "glasswick", 3, " V", "glasswick-v"},
    /*  44 */ {"Harrowind", 3, "harrowind", 4, " V", "harrowind-v"},
    /*  45 */ {"Cindral", 2, "cindral", 1, " V", "cindral-v"},
    /*  46 */ {"Ostrevan", 3, "ostrevan", 3, " V", "ostrevan-v"},
    /*  47 */ {"Nightvale Octaver", 1, "nightvaleoctaver", 9, "", "nightvale-octaver"},
    /*  48 */ {"Mirefall Shimmer", 1, "mirefallshimmer", 9, "", "mirefall-shimmer"},
    /*  49 */ {"Pellucid Pan", 1, "pellucidpan", 9, "", "pellucid-pan"},
    /*  50 */ {"Tandemar", 1, "tandemar", 10, "", "tandemar"},
    /*  51 */ {"Corvanth", 2, "corvanth", 1, " V", "corvanth-v"},
    /*  52 */ {"Tessaline", 2, "tessaline", 6, " V", "tessaline-v"},
    /*  53 */ {"Vireline", 2, "vireline", 5, " V", "vireline-v"},
    /*  54 */ {"Sablethorn", 2, "sablethorn", 7, " V", "sablethorn-v"},
    /*  55 */ {"Murkwater Fold", 1, "murkwaterfold", 9, "", "murkwater-fold"},
    /*  56 */ {"Emberline Bits", 1, "emberlinebits", 9, "", "emberline-bits"},
    /*  57 */ {"Stillpond Reverb", 1, "stillpondreverb", 9, "", "stillpond-reverb"},
    /*  58 */ {"Orrin Gate", 1, "orringate", 9, "", "orrin-gate"},
    /*  59 */ {"Brenmoor", 3, "brenmoor", 1, " V", "brenmoor-v"},
    /*  60 */ {"Solvarra", 4, "solvarra", 10, " 4", "solvarra-4"},
    /*  61 */ {"Quillet", 3, "quillet", 2, " V", "quillet-v"},
    /*  62 */ {"Morrowgate", 2, "morrowgate", 3, " V", "morrowgate-v"},
    /*  63 */ {"Glasswick", 2, "glasswick", 3, " V", "glasswick-v"},
    /*  64 */ {"Ravenholt", 2, "ravenholt", 2, " V", "ravenholt-v"},
    /*  65 */ {"Nerivane", 2, "nerivane", 2, " V", "nerivane-v"},
    /*  66 */ {"Lumen Pocket", 1, "lumenpocket", 8, "", "lumen-pocket"},
    /*  67 */ {"Harbinmoss", 1, "harbinmoss", 1, " V", "harbinmoss-v"},
    /*  68 */ {"Kelvane", 1, "kelvane", 1, " V", "kelvane-v"},
    /*  69 */ {"Weldrake Comp", 1, "weldrakecomp", 9, "", "weldrake-comp"},
    /*  70 */ {"Ashgrove Echo", 1, "ashgroveecho", 9, "", "ashgrove-echo"},
    /*  71 */ {"Frostmantle Verb", 1, "frostmantleverb", 9, "", "frostmantle-verb"},
    /*  72 */ {"Silverbrook", 2, "silverbrook", 1, " V", "silverbrook-v"},
    /*  73 */ {"Thistlecrown", 2, "thistlecrown", 6, " V", "thistlecrown-v"},
    /*  74 */ {"Yarrowby", 2, "yarrowby", 4, " V", "yarrowby-v"},
    /*  75 */ {"Saltmere", 2, "saltmere", 7, " V", "saltmere-v"},
    /*  76 */ {"Harbinmoss", 2, "harbinmoss", 1, " V", "harbinmoss-v"},
    /*  77 */ {"Palewind Delay", 1, "palewinddelay", 9, "", "palewind-delay"},
    /*  78 */ {"Coilspring Verb", 1, "coilspringverb", 9, "", "coilspring-verb"},
    /*  79 */ {"Duvessa", 3, "duvessa", 1, " V", "duvessa-v"},
    /*  80 */ {"Corvanth", 3, "corvanth", 1, " V", "corvanth-v"},
    /*  81 */ {"Ondrevik", 3, "ondrevik", 2, " V", "ondrevik-v"},
    /*  82 */ {"Gravelline Dist", 1, "gravellinedist", 9, "", "gravelline-dist"},
    /*  83 */ {"Fenmarrow", 3, "fenmarrow", 1, " V", "fenmarrow-v"},
    /*  84 */ {"Tidewrack Filter", 1, "tidewrackfilter", 9, "", "tidewrack-filter"},
    /*  85 */ {"Marrowlyn", 2, "marrowlyn", 2, " V", "marrowlyn-v"},
    /*  86 */ {"Hollowmere Chorus", 1, "hollowmerechorus", 9, "", "hollowmere-chorus"},
    /*  87 */ {"Cindral", 3, "cindral", 1, " V", "cindral-v"},
    /*  88 */ {"Tessaline", 3, "tessaline", 6, " V", "tessaline-v"},
    /*  89 */ {"Wispfield", 1, "wispfield", 5, " V", "wispfield-v"},
    /*  90 */ {"Orlandine", 1, "orlandine", 2, " V", "orlandine-v"},
    /*  91 */ {"Quarrystone", 1, "quarrystone", 3, " V", "quarrystone-v"},
    /*  92 */ {"Mistwell Stack", 1, "mistwellstack", 9, "", "mistwell-stack"},
    /*  93 */ {"Brackenhurst", 1, "brackenhurst", 4, " V", "brackenhurst-v"},
    /*  94 */ {"Glasswick", 3, "glasswick", 3, " V", "glasswick-v"},
    /*  95 */ {"Ravenholt", 3, "ravenholt", 2, " V", "ravenholt-v"},
    /*  96 */ {"Lanternfly Phaser", 1, "lanternflyphaser", 9, "", "lanternfly-phaser"},
    /*  97 */ {"Pallimor", 3, "pallimor", 1, " V", "pallimor-v"},
    /*  98 */ {"Vireline", 3, "vireline", 5, " V", "vireline-v"},
    /*  99 */ {"Sablethorn", 3, "sablethorn", 7, " V", "sablethorn-v"},
    /* 100 */ {"Wispfield", 2, "wispfield", 5, " V", "wispfield-v"},
    /* 101 */ {"Reedmarsh Tremolo", 1, "reedmarshtremolo", 9, "", "reedmarsh-tremolo"},
    /* 102 */ {"Orlandine", 2, "orlandine", 2, " V", "orlandine-v"},
    /* 103 */ {"Quarrystone", 2, "quarrystone", 3, " V", "quarrystone-v"},
    /* 104 */ {"Brackenhurst", 2, "brackenhurst", 4, " V", "brackenhurst-v"},
}};
} // namespace

const InstrumentCatalogueRow* GetCatalogueRow(int32_t inId)
{
    if (inId < 0 || inId >= kInstrumentCount)
        return nullptr;
    return &kCatalogue[static_cast<size_t>(inId)];
}

const std::map<int32_t, std::string>& GetInstrumentNameOverrides()
{
    static const std::map<int32_t, std::string> sOverrides = {
        {15, "Glimmerhaze"}, {22, "Amberlode"},  {48, "Mirefall"},   {60, "Solvarra"},
        {66, "Pocket"},      {71, "Frostmantle"}, {77, "Palewind"},  {78, "Coilspring"},
        {82, "Gravelline"},  {84, "Tidewrack"},
    };
    return sOverrides;
}

const std::map<int32_t, InstrumentVariantGroup>& GetInstrumentVariantGroups()
{
    static const std::map<int32_t, InstrumentVariantGroup> sGroups = {
        {3, {"Quillet", {"Quillet Mono", "Quillet Poly"}, true}},
        {5, {"Ostrevan", {"Ostrevan Grand", "Ostrevan Upright"}, true}},
        {6, {"Harrowind", {"Harrowind Tonewheel", "Harrowind Transistor"}, false}},
        {9, {"Tessaline", {"Tessaline Ensemble", "Tessaline Solo", "Tessaline Pad"}, true}},
        {11, {"Vireline", {"Vireline Choir"}, false}},
        {12, {"Sablethorn", {"Sablethorn Classic", "Sablethorn Studio"}, false}},
        {13, {"Ondrevik", {"Ondrevik Bank A", "Ondrevik Bank B"}, false}},
        {18, {"Ostrevan", {"Ostrevan Stage", "Ostrevan Suitcase"}, true}},
        {23, {"Harrowind", {"Harrowind Church", "Harrowind Combo"}, true}},
        {30, {"Morrowgate", {"Morrowgate Felt", "Morrowgate Bright"}, false}},
        {31, {"Saltmere", {}, true}},
        {32, {"Thistlecrown", {"Thistlecrown Strings", "Thistlecrown Brass"}, false}},
        {33, {"Yarrowby", {"Yarrowby Pipe", "Yarrowby Reed"}, true}},
        {41, {"Ravenholt", {"Ravenholt Wave", "Ravenholt Table"}, false}},
        {43, {"Glasswick", {"Glasswick Tines", "Glasswick Reeds"}, true}},
        {44, {"Harrowind", {"Harrowind Portable"}, false}},
        {46, {"Ostrevan", {"Ostrevan Hall", "Ostrevan Room", "Ostrevan Close"}, true}},
        {52, {"Tessaline", {"Tessaline Chamber"}, false}},
        {53, {"Vireline", {"Vireline Formant", "Vireline Vocoder"}, true}},
        {62, {"Morrowgate", {"Morrowgate Baby", "Morrowgate Concert"}, false}},
        {63, {"Glasswick", {"Glasswick Mark", "Glasswick Suitcase"}, false}},
        {89, {"Wispfield", {"Wispfield Breath", "Wispfield Air"}, true}},
        {93, {"Brackenhurst", {"Brackenhurst Theatre"}, false}},
        {104, {"Brackenhurst", {"Brackenhurst Cathedral", "Brackenhurst Parlour"}, true}},
    };
    return sGroups;
}
} // namespace Talvesk
