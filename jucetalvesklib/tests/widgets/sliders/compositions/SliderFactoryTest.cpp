// Every (view, type) pair through the slider factory against a table written out by hand: the
// names, the class, the features it is made of, and its attribute table.
#include <typeindex>

#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"
#include "jucetalvesklib/tests/widgets/sliders/compositions/SliderCompositionsFixture.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
// The views in lookup order.
const std::vector<std::string>& ExpectedViews()
{
    // The nine names are repeated by hand instead of being taken from the factory, so a view lost
    // there fails the test instead of shrinking it.
    static const std::vector<std::string> views{
        "slider",      "softbar",    "softknob",        "softimageknob",   "slidingknob",
        "imageslider", "textslider", "imagetextslider", "curveslopeslider",
    };
    return views;
}

// A feature's bases among the features.
const std::map<std::string, std::string>& FeatureBases()
{
    // One base per feature is enough here, and longer chains are followed step by step. A feature
    // class that derives from another needs an entry, or the cast to its base succeeds where the
    // test expects it to fail.
    static const std::map<std::string, std::string> bases{
        {"WithModulationDisplay", "WithFeedback"},
        {"WithFaderRandom", "WithFader"},
        {"WithFaderRandomAndTooltip", "WithFaderRandom"},
        {"WithAutoFoldFader", "WithFader"},
    };
    return bases;
}

// Adds to the listed features everything they derive from. WithFaderRandomAndTooltip, for example,
// gives itself, WithFaderRandom and WithFader. A base reached twice is stored once.
std::set<std::string> WithBases(const std::vector<std::string>& inFeatures)
{
    std::set<std::string> all;
    // Taken by value because the loop below overwrites it while climbing the chain.
    for (std::string feature : inFeatures)
        for (;;)
        {
            all.insert(feature);
            const auto base = FeatureBases().find(feature);
            if (base == FeatureBases().end())
                break;
            // Moves up to the base and goes round again. The loop ends at a feature without an
            // entry, so the base table must not contain a cycle.
            feature = base->second;
        }
    return all;
}

// Kept apart because two features add these names: WithFader as they are, and WithAutoFoldFader
// with its three fold attributes on top.
const std::vector<std::string> kFaderAttributes{"fader-image",
                                                "fader-image-hover",
                                                "fader-image-disabled",
                                                "fader-size",
                                                "fader-moustache-box-external-size",
                                                "fader-shape",
                                                "fader-hover-size-ratio",
                                                "fader-color",
                                                "fader-border-color",
                                                "fader-hover-border-color",
                                                "fader-glow",
                                                "fader-glow-size",
                                                "fader-border-thickness",
                                                "fader-hover-border-thickness",
                                                "fader-corners-size",
                                                "jump-to-mouse",
                                                "fader-with-text",
                                                "enable-hit-test",
                                                "fader-padding-width",
                                                "fader-padding-height",
                                                "fader-display-arrows",
                                                "fader-display-arrows-hover-only",
                                                "fader-arrows-size",
                                                "fader-arrows-color",
                                                "fader-arrow-next-icon",
                                                "fader-arrow-prev-icon",
                                                "fader-arrows-spacing",
                                                "fader-hit-box-expand"};
const std::vector<std::string> kFeedbackAttributes{
    "feedback-hide-main-param", "feedback-color",           "feedback-reverse",
    "feedback-display-span",    "feedback-history-size",    "feedback-smooth-window",
    "feedback-data-type",       "feedback-data-offset",     "feedback-data-size",
    "feedback-over-modulation", "use-assign-param-as-data", "hide-slider-if-not-assigned"};
// Only the names that modulation adds itself. The feedback names are put in front of them in
// FeatureAttributes, 12 and 12, for 24 in all.
const std::vector<std::string> kModulationOwnAttributes{"mod-color",
                                                        "mod-inactive-color",
                                                        "mod-no-amount-color",
                                                        "mod-hover-color",
                                                        "mod-amount-click",
                                                        "mod-base-click",
                                                        "mod-reverse",
                                                        "mod-range-multiplier",
                                                        "mod-dead-zone",
                                                        "show-empty-amount",
                                                        "use-dest-index-as-feedback-offset",
                                                        "mod-assign-always-on"};

// The first list is taken by value, so appending to it leaves the shared constant passed in
// unchanged.
std::vector<std::string> Joined(std::vector<std::string> inFirst,
                                const std::vector<std::string>& inSecond)
{
    inFirst.insert(inFirst.end(), inSecond.begin(), inSecond.end());
    return inFirst;
}

// The attribute names each feature adds to a table.
const std::map<std::string, std::vector<std::string>>& FeatureAttributes()
{
    // The test looks up only the features a set lists and does not climb to their bases, so an
    // entry has to spell out inherited names too. That is why WithModulationDisplay repeats the
    // feedback names. WithFaderRandom has an empty list although WithFader is its base: by itself
    // it adds no fader attribute to the table.
    static const std::map<std::string, std::vector<std::string>> names{
        {"WithNoFeature", {}},
        {"WithFader", kFaderAttributes},
        {"WithSecondaryParam", {"show-both-params", "secondary-color", "hide-secondary-tooltip"}},
        {"WithFeedback", kFeedbackAttributes},
        {"WithModulationDisplay", Joined(kFeedbackAttributes, kModulationOwnAttributes)},
        {"WithGhost", {"ghost-color"}},
        {"WithDiscretization", {"steps", "apply-discretization-only-on"}},
        {"WithMagnetism", {}},
        {"WithHideOnDefaultValue", {"hidding-color"}},
        {"WithVaryingColor",
         {"min-alpha", "max-alpha", "alpha-origin", "positive-color", "neutral-color",
          "negative-color"}},
        {"WithMappedSensitivity", {"bipolar-sensitivity"}},
        {"WithParamConstrainer", {"constrain-upper-margin", "constrain-lower-margin"}},
        {"WithCustomResetValue", {"custom-reset-value"}},
        {"WithSwitch",
         {"switch-img", "switch-sensitivity", "switch-on-min", "switch-on-state", "tooltip-on",
          "tooltip-off"}},
        {"WithHighlightedRegion",
         {"highlight-color", "highlight-edit-range", "highlight-display-extremities"}},
        {"WithNotifyOnMouseUp", {}},
        {"WithMouseDownParam", {}},
        {"WithFaderRandom", {}},
        {"WithFaderRandomAndTooltip", {}},
        {"WithParamSum", {}},
        {"WithAutoFade",
         {"fade-in-time-ms", "idle-time-ms", "fade-out-time-ms", "hide-when-transparent"}},
        {"WithAutoFoldFader",
         Joined(kFaderAttributes, {"fader-padding-fold-height", "fader-padding-fold-width",
                                   "fold-animation-duration-ms"})},
    };
    return names;
}

// Whether the slider is (through a cast) each feature class.
const std::map<std::string, bool (*)(ISlider&)>& FeatureCasts()
{
    // The macro makes the key and the cast from the same token, so a name cannot be paired with
    // the wrong class. The lambdas capture nothing and therefore convert to plain function
    // pointers. The cast works on a pointer, so a slider without the feature gives null and false,
    // not an exception.
    static const std::map<std::string, bool (*)(ISlider&)> casts{
#define KV_CAST(inFeature)                                                                         \
    {                                                                                              \
#inFeature,                                                                                \
            [](ISlider & inSlider) { return dynamic_cast<inFeature*>(&inSlider) != nullptr; }      \
    }
        KV_CAST(WithNoFeature),
        KV_CAST(WithFader),
        KV_CAST(WithSecondaryParam),
        KV_CAST(WithModulationDisplay),
        KV_CAST(WithFeedback),
        KV_CAST(WithGhost),
        KV_CAST(WithDiscretization),
        KV_CAST(WithMagnetism),
        KV_CAST(WithHideOnDefaultValue),
        KV_CAST(WithVaryingColor),
        KV_CAST(WithMappedSensitivity),
        KV_CAST(WithParamConstrainer),
        KV_CAST(WithCustomResetValue),
        KV_CAST(WithSwitch),
        KV_CAST(WithHighlightedRegion),
        KV_CAST(WithNotifyOnMouseUp),
        KV_CAST(WithMouseDownParam),
        KV_CAST(WithFaderRandom),
        KV_CAST(WithFaderRandomAndTooltip),
        KV_CAST(WithParamSum),
        KV_CAST(WithAutoFade),
        KV_CAST(WithAutoFoldFader),
#undef KV_CAST
    };
    return casts;
}

// Reduces a table to its names in a sorted set, so two tables can be compared whatever order they
// list their entries in.
std::set<std::string> Names(const DeclarativeUI::AttributesTable& inTable)
{
    std::set<std::string> names;
    for (const auto& [name, descriptor] : inTable.GetAll())
        names.insert(name);
    return names;
}
} // namespace

// Builds each pair of the 9 views and 46 sets, 414 in all, and compares it with the hand-written
// tables. A new feature or set must be entered in those tables as well, or the counts and
// comparisons here fail.
TEST_F(SliderCompositionsTest, EveryViewAndTypeBuildsItsClassFromItsFeatures)
{
    ASSERT_EQ(ExpectedSets().size(), 46u);
    // Equal sizes catch a feature entered in only one of the two tables, which would otherwise
    // leave its cast or its attributes unchecked.
    ASSERT_EQ(FeatureCasts().size(), FeatureAttributes().size());
    // Both sets are declared outside the loops because classes and tables must be distinct across
    // views too, not just within one.
    std::set<std::type_index> classes;
    std::set<const DeclarativeUI::AttributesTable*> tables;
    for (const std::string& view : ExpectedViews())
    {
        // The view's own entries: those of its slider without features, less "type".
        std::set<std::string> viewEntries;
        {
            auto plain = Create(SliderElement(view, nullptr, {}));
            viewEntries = Names(plain->GetAttributes());
            // erase returns how many names it removed, so this line both takes "type" out and
            // checks that the plain slider had it.
            ASSERT_EQ(viewEntries.erase("type"), 1u) << view;
        }
        for (const ExpectedSet& set : ExpectedSets())
        {
            SCOPED_TRACE(view + " / '" + set.mWord + "'");
            std::unique_ptr<ISlider> slider;
            ASSERT_NO_THROW(slider = Create(SliderElement(view, set.mWord, set.mFeatures)));
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->GetViewName(), view);
            EXPECT_EQ(slider->GetTypeName(), set.mWord);
            // The insertion reports false when the class is already in the set, which means that
            // an earlier pair was built from the same class.
            EXPECT_TRUE(classes.insert(typeid(*slider)).second) << "a class serves two pairs";

            const std::set<std::string> features = WithBases(set.mFeatures);
            // Goes through the whole list of features and not just the expected ones, so an extra
            // feature in the class fails just as a missing one does.
            for (const auto& [feature, isA] : FeatureCasts())
                EXPECT_EQ(isA(*slider), features.count(feature) == 1) << feature;

            const DeclarativeUI::AttributesTable& table = slider->GetAttributes();
            // The class name is the view's for each type, so it cannot tell two tables of one view
            // apart; the address check further down does that.
            EXPECT_EQ(table.GetClassName(), view);
            std::set<std::string> expected = viewEntries;
            expected.insert("type");
            // Uses the listed features and not the set widened with bases, because
            // FeatureAttributes already includes the inherited names that count.
            for (const std::string& feature : set.mFeatures)
                for (const std::string& name : FeatureAttributes().at(feature))
                    expected.insert(name);
            // Equality of the sets means that an unexpected attribute fails as well as a missing
            // one.
            EXPECT_EQ(Names(table), expected);
            const DeclarativeUI::AttributeDescriptor& type = table.GetAttribute("type");
            EXPECT_EQ(type.type, DeclarativeUI::AttributeType::String);
            EXPECT_EQ(type.flags, 3);
            EXPECT_EQ(type.getter(*slider).AsString(), set.mWord);

            // One table per class: a second slider of the class shares it.
            auto twin = Create(SliderElement(view, set.mWord, set.mFeatures));
            // The first slider is still alive here, so both tables exist at once and the same
            // address really means one shared table.
            EXPECT_EQ(&twin->GetAttributes(), &table);
            // No earlier pair may have used this table. The set holds addresses for comparison
            // only and does not read through them.
            EXPECT_TRUE(tables.insert(&table).second);
        }
    }
    // Nine views times 46 sets, so 414 different classes are expected.
    EXPECT_EQ(classes.size(), ExpectedViews().size() * 46);
}

// Compares three sources of the type names: the landed list, the macro list with its tags and
// constants, and the expected table. A name changed in one of them alone fails here.
TEST_F(SliderCompositionsTest, WordsOfTheTableAreTheLandedNames)
{
    // A set is used because this first comparison is about which names exist; the order is checked
    // separately below.
    std::set<std::string> landed;
    for (const std::string_view name : SliderFeatureSetNames::kFeatureSetNames)
        landed.insert(std::string(name));
    std::set<std::string> words;
// Receives one set of the list per expansion. The first argument is unused, hence the bare ~
// passed for it, and the trailing ... swallows the arguments that are not needed here. The
// inserted word comes from the tag itself, after it has been checked against both the literal and
// the constant.
#define KV_WORD(inContext, inTag, inConstant, inWord, ...)                                         \
    EXPECT_EQ(SliderSets::inTag::kTypeName, inWord);                                               \
    EXPECT_EQ(SliderSets::inTag::kTypeName, SliderFeatureSetNames::inConstant);                    \
    words.insert(SliderSets::inTag::kTypeName);
    KV_SLIDER_TYPED_SETS(KV_WORD, ~)
#undef KV_WORD
    words.insert(NoFeature::TypeName());
    // The featureless set is not part of the typed list, so its name was added by hand just above;
    // without it the two sets could not match.
    EXPECT_EQ(words, landed);
    // The expected table keeps the lookup order, which differs from the landed list's.
    std::vector<std::string> order;
    // A vector this time, so that position and repetition count in the comparison.
    for (const ExpectedSet& set : ExpectedSets())
        order.push_back(set.mWord);
    std::vector<std::string> produced;
// A second expansion of the same list that keeps only the words, in the order the list gives them.
#define KV_ORDER(inContext, inTag, inConstant, inWord, ...) produced.push_back(inWord);
    KV_SLIDER_TYPED_SETS(KV_ORDER, ~)
#undef KV_ORDER
    produced.push_back("");
    // The featureless set comes last on both sides, so a new set has to go into the expected table
    // at its place in the macro list, before that last entry.
    EXPECT_EQ(produced, order);
}
} // namespace Talvesk::JuceTalveskLib::SliderTest
