/*
 * Checks a preset against rules specific to its instrument and, for some instruments, changes
 * parameter values to satisfy them. ApplyInstrumentGuidelines wraps the preset, the two
 * collections and the caller's flag in one Rules object and picks a rule function by instrument
 * id. The rule functions read and write through Rules: Guideline adds to the warnings, Failure to
 * the errors, and Fix changes a value and raises the flag. The flag is never cleared here, and
 * some rules read it, so its state on entry matters. Rules are order dependent where a fix changes
 * what a later check reads.
 */
#include "jucetalvesklib/src/Preset/GuidelineRules.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "jucetalvesklib/src/Preset/PresetMigration.h"
#include "jucetalvesklib/src/Preset/PresetValidator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>

namespace Talvesk::JuceTalveskLib
{
namespace
{
std::string CatalogueName(const PresetData& inPreset)
{
    return GetCatalogueName(static_cast<int32_t>(inPreset.mId.mInstrumentId));
}

// What every rule set works with: the preset, the two collections and the fix flag.
class Rules
{
public:
    Rules(PresetPathMap& ioErrors, PresetPathMap& ioWarnings, PresetData& ioPreset, bool& ioFlag)
        : mErrors(ioErrors), mWarnings(ioWarnings), mPreset(ioPreset), mFlag(ioFlag)
    {
    }

    // A parameter the preset lacks reads as 0 and stays absent.
    float Get(const std::string& inName) const
    {
        const auto found = mPreset.mParamValues.find(inName);
        return found == mPreset.mParamValues.end() ? 0.f : found->second;
    }
    // Unlike a comparison with Get, this is false for an absent parameter, so a test for 0 can
    // tell "set to 0" from "not there".
    bool Holds(const std::string& inName, float inValue) const
    {
        const auto found = mPreset.mParamValues.find(inName);
        return found != mPreset.mParamValues.end() && found->second == inValue;
    }
    // A text value up to its first NUL; empty when missing.
    std::string Text(const std::string& inKey) const
    {
        const auto found = mPreset.mTextValues.find(inKey);
        if (found == mPreset.mTextValues.end())
            return {};
        // Without a NUL, find gives npos and substr returns the whole text.
        return found->second.substr(0, found->second.find('\0'));
    }
    // Creates the parameter when it is absent. The flag goes up even if the value was already
    // inValue, so callers test first where that matters.
    void Fix(const std::string& inName, float inValue)
    {
        mPreset.mParamValues[inName] = inValue;
        mFlag = true;
    }
    void Guideline(const std::string& inText) { ReportGuideline(mWarnings, mPreset, inText); }
    void Failure(const std::string& inText) { ReportFailure(mErrors, mPreset, inText); }
    // Adds the text as it stands under the caller's own code and, unlike Guideline and Failure,
    // writes nothing to the log.
    void Note(PresetPathMap& ioCollection, int32_t inCode, const std::string& inText)
    {
        ioCollection.AddPreset(inCode, inText, mPreset);
    }
    void Log(const std::string& inText) const { PRESET_LOG_AT("common", eLogWarning, inText); }
    void LogModified(const std::string& inTag) const { Log(inTag + Name() + " (modified)"); }
    const std::string& Name() const { return mPreset.mId.mName; }
    bool IsTemplate() const { return mPreset.mId.mType == "Template"; }
    bool Flag() const { return mFlag; }
    PresetData& Preset() { return mPreset; }
    PresetPathMap& Errors() { return mErrors; }
    PresetPathMap& Warnings() { return mWarnings; }

    void ModWheelNote()
    {
        const float value = Get("VST3_CtrlModWheel");
        if (value != 0.f)
            Guideline("Mod Wheel activated " + FormatSixDecimals(value));
    }

private:
    // References into the caller's objects: a Rules object must not outlive the call it was made
    // for.
    PresetPathMap& mErrors;
    PresetPathMap& mWarnings;
    PresetData& mPreset;
    bool& mFlag;
};

std::string Num(int64_t inValue)
{
    return std::to_string(inValue);
}

// Combo organ: five effect slots; the fifth is out of reach of the host's control panel.
void OrganEffectSlots(Rules& ioRules)
{
    static const std::string kTag = "[Orvelle] ";
    struct Effect
    {
        float mValue;
        const char* mSwitch;
    };
    // The position in this table is the effect index used below. Slot values are compared with
    // mValue exactly, which works because these five numbers have exact float forms.
    static constexpr std::array<Effect, 5> kEffects = {{{0.f, "Flanger On/Off"},
                                                        {0.25f, "Phaser On/Off"},
                                                        {0.5f, "Chorus On/Off"},
                                                        {0.75f, "Delay On/Off"},
                                                        {1.f, "Overdrive On/Off"}}};
    const auto slotName = [](size_t inSlot) { return "FX " + std::to_string(inSlot + 1); };
    // Effect index of each active slot, in slot order; slots selecting no effect are noted.
    const auto activeEffects = [&](std::array<bool, 5>& outActive)
    {
        std::vector<size_t> active;
        for (size_t slot = 0; slot < 5; ++slot)
        {
            outActive[slot] = false;
            // An absent slot parameter reads as 0 and so selects the first effect of the table.
            const float value = ioRules.Get(slotName(slot));
            const auto effect =
                std::find_if(kEffects.begin(), kEffects.end(),
                             [&](const Effect& inEffect) { return inEffect.mValue == value; });
            if (effect == kEffects.end())
            {
                ioRules.Note(ioRules.Warnings(), 41, kTag + ioRules.Name());
                continue;
            }
            // A slot is active when the effect it selects is switched on; the switch belongs to
            // the effect, not to the slot, so two slots selecting the same effect are both active.
            if (ioRules.Get(effect->mSwitch) > 0.f)
            {
                outActive[slot] = true;
                active.push_back(static_cast<size_t>(effect - kEffects.begin()));
            }
        }
        return active;
    };

    std::array<bool, 5> slotActive{};
    const std::vector<size_t> before = activeEffects(slotActive);
    // With five active slots no order would free the last one, so the preset is only reported.
    if (std::all_of(slotActive.begin(), slotActive.end(), [](bool inActive) { return inActive; }))
    {
        ioRules.Guideline("All slots active. Knob 5 will not be accessible on Solvarra");
        return;
    }
    if (!slotActive[4])
        return;
    ioRules.Guideline("FX 5 active will not be accessible on Solvarra - please reorder your fx");
    // Active effects keep their order and move to the front, and the others fill up behind them.
    // Example: with the slots in table order and only Phaser and Overdrive on, before is {1, 4}
    // and order becomes {1, 4, 0, 2, 3}; the slots then get 0.25, 1, 0, 0.5 and 0.75.
    std::vector<size_t> order = before;
    for (size_t effect = 0; effect < kEffects.size(); ++effect)
        if (std::find(before.begin(), before.end(), effect) == before.end())
            order.push_back(effect);
    // The size differs when an effect sits in two active slots: {0, 0, 4} gains 1, 2 and 3 and
    // holds six entries. Nothing has been changed at this point, so the preset stays as it was.
    if (order.size() != kEffects.size())
    {
        ioRules.Note(ioRules.Errors(), 42, kTag + ioRules.Name());
        return;
    }
    for (size_t slot = 0; slot < 5; ++slot)
        ioRules.Fix(slotName(slot), kEffects[order[slot]].mValue);
    std::array<bool, 5> after{};
    // The switches were left alone, so the same effects should be active in the same order. They
    // differ when an effect was switched on without any slot selecting it: the fill-up gives it a
    // slot and it becomes active.
    if (activeEffects(after) != before)
        ioRules.Failure("Conversion failed");
}

// Handles the bass and upper groups independently. In each, an instrument above 0 with a group
// volume of 0 leads to a volume of 0.5 and every instrument of the group set to 0. Afterwards the
// condition no longer holds, so a second run reports nothing.
void StringEnsembleVolumes(Rules& ioRules)
{
    if ((ioRules.Get("Contrabass") > 0.f || ioRules.Get("Cello") > 0.f) &&
        ioRules.Get("Bass Volume") == 0.f)
    {
        ioRules.Guideline(
            "Some Bass instrument active but Bass Volume is 0 => disable Contrabass and "
            "Cello and set Bass Volume to 0.5 for SV integration");
        ioRules.Fix("Bass Volume", 0.5f);
        ioRules.Fix("Contrabass", 0.f);
        ioRules.Fix("Cello", 0.f);
    }
    static constexpr std::array<const char*, 5> kUpper = {"Violin", "Viola", "Trumpet", "Humana",
                                                          "Horn"};
    // An absent "Upper Volume" reads as 0 and meets this test too; Fix then creates it.
    if (std::any_of(kUpper.begin(), kUpper.end(),
                    [&](const char* inName) { return ioRules.Get(inName) > 0.f; }) &&
        ioRules.Get("Upper Volume") == 0.f)
    {
        ioRules.Guideline(
            "Some Upper instrument active but Upper Volume is 0 => disable Violin, Viola, "
            "Trumpet, Humana and Horn and set Upper Volume to 0.5 for SV integration");
        ioRules.Fix("Upper Volume", 0.5f);
        for (const char* name : kUpper)
            ioRules.Fix(name, 0.f);
    }
}

// Looks for one slot that carries both the LFO input and the cutoff output, and builds that route
// in a free slot when there is none. Templates are skipped entirely.
void PellModulationMatrix(Rules& ioRules)
{
    static const std::string kTag = "[Pell] ";
    if (ioRules.IsTemplate())
        return;
    constexpr float kLfoInput = 0.53333336f;
    constexpr float kCutoffOutput = 0.31428573f;
    // The next float above 0.8f marks a free slot. The comparison below is exact, so a plain 0.8f
    // would not match it.
    const float freeInput = std::nextafter(0.8f, 1.f);
    // The fixed "0" in the name suits one-digit slots, which is why the loop can run from 1 to 8
    // unpadded.
    const auto slot = [](int32_t inSlot, const char* inField)
    { return "MODULATION0" + std::to_string(inSlot) + inField; };
    bool routed = false;
    int32_t freeSlot = 0;
    for (int32_t n = 1; n <= 8; ++n)
    {
        const float input = ioRules.Get(slot(n, "_INPUT"));
        if (input == kLfoInput && ioRules.Get(slot(n, "_OUTPUT")) == kCutoffOutput)
            routed = true;
        // The scan goes on after a match, so the highest free slot wins: with 3 and 7 free, 7 is
        // used. An absent input reads as 0 and does not count as free.
        if (input == freeInput)
            freeSlot = n;
    }
    if (!routed)
    {
        ioRules.Guideline("LFO must be connected on CUTOFF on modulation matrix" +
                          (freeSlot ? " (Slot " + Num(freeSlot) + " Available)" : std::string()));
        // With no free slot the guideline above stands alone and the preset is left unchanged.
        if (freeSlot)
        {
            ioRules.Fix(slot(freeSlot, "_INPUT"), kLfoInput);
            ioRules.Fix(slot(freeSlot, "_AMOUNT"), 0.5f);
            ioRules.Fix(slot(freeSlot, "_OUTPUT"), kCutoffOutput);
            ioRules.LogModified(kTag);
        }
    }
    if (ioRules.Get("TRAPPE_MODUL") == 0.f)
        ioRules.Guideline("Modulation Matrix OFF");
    ioRules.ModWheelNote();
}

// Accepts a modulation source on the filter, on either VCO or in one of eight matrix slots;
// failing that, it fills the first empty slot. That slot's source of 0.875 satisfies the matrix
// test, so a second run returns early.
void TovanLfoRoute(Rules& ioRules)
{
    static const std::string kTag = "[Tovan] ";
    if (ioRules.IsTemplate())
        return;
    const auto source = [](int32_t inSlot)
    { return "Modulation " + std::to_string(inSlot) + " Source"; };
    // A VCO source counts only while that VCO's mix differs from 0.5. An absent mix reads as 0 and
    // therefore lets the source count.
    bool connected =
        ioRules.Get("VCF Modulation Source") != 0.f ||
        (ioRules.Get("VCO1 Modulation Source") != 0.f && ioRules.Get("VCO1 Mix") != 0.5f) ||
        (ioRules.Get("VCO2 Modulation Source") != 0.f && ioRules.Get("VCO2 Mix") != 0.5f);
    for (int32_t n = 1; n <= 8 && !connected; ++n)
        connected = ioRules.Get(source(n)) == 0.875f || ioRules.Get(source(n)) == 1.f;
    if (connected)
        return;
    ioRules.Guideline("LFO not connected on modulation matrix / filter / vco1 / vco2");
    // A flag already raised on entry stops here: the guideline is recorded but no slot is filled,
    // and the failure for a full matrix is not reported either.
    if (ioRules.Flag())
        return;
    for (int32_t n = 1; n <= 8; ++n)
    {
        // A source of 0, or an absent one, marks an empty slot. If slots 1 and 2 are taken and 3
        // reads 0, slot 3 gets the route and the function returns, leaving later empty slots
        // alone.
        if (ioRules.Get(source(n)) != 0.f)
            continue;
        ioRules.Fix(source(n), 0.875f);
        ioRules.Fix("Modulation " + Num(n) + " Amount", 0.5f);
        ioRules.Fix("Modulation " + Num(n) + " Destination", 0.30769232f);
        ioRules.LogModified(kTag);
        return;
    }
    // Reached only when all eight sources are non-zero and none of them is an accepted one.
    ioRules.Failure("LFO not connected - no empty slot");
}

void KelvaneLfoLine(Rules& ioRules)
{
    static const std::string kTag = "[Kelvane] ";
    if (ioRules.IsTemplate())
        return;
    // An absent SYNTH_MODE reads as 0 and skips the check. The fix makes MATRIX_LINE_1 non-zero,
    // so it is not applied twice.
    if (ioRules.Get("SYNTH_MODE") != 0.f && ioRules.Get("MATRIX_LINE_1") == 0.f)
    {
        ioRules.Guideline("LFO not connected");
        ioRules.Fix("MATRIX_LINE_1", 64.f);
        ioRules.Fix("MATRIX_AMOUNT1", 0.f);
        ioRules.LogModified(kTag);
    }
    ioRules.ModWheelNote();
}

void OstrelSustainAndChorus(Rules& ioRules)
{
    static const std::string kTag = "[Ostrel] ";
    // Read once before any fix: both sustain tests use this value, so at most one of the two
    // sustain guidelines is given per run.
    const float sustain = ioRules.Get("SUSTAIN_TIME");
    if (sustain != 0.f && ioRules.Get("PEDALE_SUSTAIN_ON") == 0.f)
        ioRules.Guideline("Sustain Time defined but Pedal not activated");
    // Also true when the parameter is absent. Both values are written together, since a sustain
    // time with the pedal off is what the test above complains about.
    if (sustain == 0.f)
    {
        ioRules.Guideline("Sustain Time = 0, No Sustain Effect");
        ioRules.LogModified(kTag);
        ioRules.Fix("SUSTAIN_TIME", 1.f);
        ioRules.Fix("PEDALE_SUSTAIN_ON", 1.f);
    }
    // All three must be 0 or absent; this finding is only reported, and no value is changed.
    if (ioRules.Get("ON_CHORUS") == 0.f && ioRules.Get("TYPE_CHORUS") == 0.f &&
        ioRules.Get("DEPTH_CHORUS") == 0.f)
        ioRules.Guideline(
            "Chorus Off / Tremolo Off / Depth = 0. Set the depth to a value > 0 to improve "
            "efficiency into Solvarra");
    ioRules.ModWheelNote();
}

// Reports only when all five amounts are 0 or absent; one non-zero amount, negative ones included,
// is enough to pass.
void EnvelopeAmounts(Rules& ioRules)
{
    static constexpr std::array<const char*, 5> kAmounts = {"AMOUNT_FM3_OSC1", "AMOUNT_FM3_OSC2",
                                                            "AMOUNT_FM3_OSC3", "AMOUNT_FM2_FILTER",
                                                            "AMOUNT_AM_EXP_VCA"};
    if (std::all_of(kAmounts.begin(), kAmounts.end(),
                    [&](const char* inName) { return ioRules.Get(inName) == 0.f; }))
        ioRules.Guideline("Amount ADSR empty");
    ioRules.ModWheelNote();
}

// Requires an envelope on the filter, an envelope on VCA2 and an LFO on the cutoff among forty
// slots. Only the first is repaired, by giving an unused envelope to a free slot; the other two
// are just reported.
void BranskMatrix(Rules& ioRules)
{
    static const std::string kTag = "[Bransk] ";
    constexpr float kStep = 0.037037037f;
    constexpr float kFilterFreq = 0.14893617f;
    constexpr float kFilterRes = 0.17021276f;
    constexpr float kVca2 = 0.21276595f;
    constexpr int32_t kSlots = 40;
    // Source number k is stored as k * kStep. The tests compare exactly, so values must be
    // produced through this same expression: envelope 2 is k = 12, about 0.4444444, both when it
    // is searched for and when it is written.
    const auto sourceValue = [&](int32_t inK) { return static_cast<float>(inK) * kStep; };
    const auto isEnvelope = [&](float inValue)
    {
        for (int32_t k = 11; k <= 15; ++k)
            if (inValue == sourceValue(k))
                return true;
        return false;
    };
    const auto isLfo = [&](float inValue)
    {
        for (int32_t k = 16; k <= 20; ++k)
            if (inValue == sourceValue(k))
                return true;
        return false;
    };
    const auto slot = [](int32_t inSlot, const char* inField)
    { return "Voice1_ModSlot" + std::to_string(inSlot) + inField; };
    // Hands the source and destination of the same slot to the test and stops at the first slot
    // that passes, so a source in one slot never pairs with a destination in another.
    const auto anySlot = [&](auto&& inTest)
    {
        for (int32_t n = 1; n <= kSlots; ++n)
            if (inTest(ioRules.Get(slot(n, "_src")), ioRules.Get(slot(n, "_dest"))))
                return true;
        return false;
    };

    if (!anySlot([&](float inSrc, float inDest)
                 { return (inDest == kFilterFreq || inDest == kFilterRes) && isEnvelope(inSrc); }))
    {
        ioRules.Guideline("No Envelope assigned to filter");
        int32_t freeSlot = 0;
        // The lowest slot whose source is 0 or absent; freeSlot ends the loop and stays 0 when all
        // forty are taken.
        for (int32_t n = 1; n <= kSlots && !freeSlot; ++n)
            if (ioRules.Get(slot(n, "_src")) == 0.f)
                freeSlot = n;
        // The places where an envelope may already be in use: three named inputs, four LFO inputs
        // and forty slot sources, 47 names in all.
        std::vector<std::string> inputs = {"Voice1_Lag_In", "Voice1_Track1_Input",
                                           "Voice1_Track2_Input"};
        for (int32_t k = 1; k <= 4; ++k)
            inputs.push_back("Voice1_LFO" + std::to_string(k) + "_Input");
        for (int32_t n = 1; n <= kSlots; ++n)
            inputs.push_back(slot(n, "_src"));
        int32_t unusedEnvelope = 0;
        for (int32_t e = 1; e <= 5 && !unusedEnvelope; ++e)
        {
            // Envelopes 1 to 5 are sources 11 to 15. Only one that none of these inputs reads may
            // be taken, because its times and level are overwritten below and would change
            // whatever else it drives.
            const float value = sourceValue(e + 10);
            if (std::none_of(inputs.begin(), inputs.end(),
                             [&](const std::string& inName)
                             { return ioRules.Get(inName) == value; }))
                unusedEnvelope = e;
        }
        // Both are needed; a full matrix or five busy envelopes leads to the failure instead, with
        // no value changed.
        if (freeSlot && unusedEnvelope)
        {
            ioRules.Log(kTag + ioRules.Name() + " (failed). Assign unused Env " +
                        Num(unusedEnvelope) + " to Filter Freq on modulation slot " +
                        Num(freeSlot));
            ioRules.Fix(slot(freeSlot, "_src"), sourceValue(unusedEnvelope + 10));
            ioRules.Fix(slot(freeSlot, "_dest"), kFilterFreq);
            ioRules.Fix(slot(freeSlot, "_amount"), 0.5f);
            const std::string envelope = "Voice1_Env" + Num(unusedEnvelope);
            ioRules.Fix(envelope + "_Delay", 0.f);
            ioRules.Fix(envelope + "_Attack", 0.f);
            ioRules.Fix(envelope + "_Decay", 0.41269842f);
            ioRules.Fix(envelope + "_Sustain", 0.f);
            ioRules.Fix(envelope + "_Release", 0.f);
            ioRules.Fix(envelope + "_Amp", 1.f);
        }
        else
            ioRules.Failure("No Env mapped on Filter Freq/Res - no Env available");
    }
    // Destinations are compared within 1e-5 here, while the filter test above is exact. The repair
    // cannot satisfy this test or the next: it writes an envelope to the filter frequency, neither
    // the VCA2 destination nor an LFO source.
    if (!anySlot([&](float inSrc, float inDest)
                 { return std::fabs(inDest - kVca2) < 1e-5f && isEnvelope(inSrc); }))
        ioRules.Failure("No Env mapped on VCA2");
    if (!anySlot([&](float inSrc, float inDest)
                 { return isLfo(inSrc) && std::fabs(inDest - kFilterFreq) < 1e-5f; }))
        ioRules.Guideline("No LFO as input of CUTOFF on modulation");
}

// Checks how the ten parts of a multi are filled, taking a part named "Empty" as unused. Any other
// number of parts skips the check, which also keeps the position - 1 index in range.
void HesketVoices(Rules& ioRules)
{
    static const std::string kTag = "[Hesket] ";
    const std::vector<PresetDataId>& voices = ioRules.Preset().mPartIds;
    if (voices.size() != 10)
        return;
    int32_t counted = 0;
    int32_t lastEmpty = 0;
    for (int32_t position = 1; position <= 10; ++position)
    {
        if (voices[static_cast<size_t>(position - 1)].mName == "Empty")
        {
            lastEmpty = position;
            continue;
        }
        ++counted;
        // Example: with position 3 empty and 5 filled, lastEmpty is 3 and the message is logged.
        // It goes to the log only, not to the collections, and the break ends the count at 4, so
        // the guideline below is not given as well.
        if (position >= 5 && lastEmpty >= 1 && lastEmpty <= 4)
        {
            ioRules.Log(kTag + ioRules.Name() +
                        " (failed). There is an empty slot on the 4 first slot, but more than 4 "
                        "slot defined.");
            break;
        }
    }
    if (counted > 8)
        ioRules.Guideline("More than 8 Voices defined, cannot access all voices level in Solvarra "
                          "(8 faders available)");
}

// Either of the two names is enough, and both must match exactly. Text cuts at the first NUL, so a
// name padded with NULs still matches.
void DefaultMacroNames(Rules& ioRules)
{
    if (ioRules.Text("Macro 3 Name") == "Carr Env RM" ||
        ioRules.Text("Macro 4 Name") == "Mods Env RM")
        ioRules.Guideline(
            "Default Macro. Probably no real effect => please make sure the macros are well "
            "connected and update the name to what the macro do");
}

void PianoEqualizer(Rules& ioRules)
{
    for (const char* shelf : {"Low", "High"})
    {
        const std::string name = std::string("Equalizer ") + shelf + " Shelf";
        // An absent switch reads as 0 and is treated as inactive. The gain is reset along with the
        // switch, so a shelf turned on here does not bring in an old gain.
        if (ioRules.Get(name + " Active") == 0.f)
        {
            ioRules.Guideline(name + " Not Active");
            ioRules.Fix(name + " Active", 1.f);
            ioRules.Fix(name + " Gain", 0.5f);
        }
    }
    for (int32_t n = 1; n <= 3; ++n)
    {
        const std::string band = "Equalizer Band " + Num(n);
        // A band that is active with a gain other than 0.5 is in use and keeps its Q. Example:
        // gain 0.7 and active is left alone, whereas gain 0.5 with Q 0.3 gets Q 0.1.
        if (ioRules.Get(band + " Gain") != 0.5f && ioRules.Get(band + " Active") != 0.f)
            continue;
        if (ioRules.Get(band + " Q") != 0.1f)
        {
            ioRules.Guideline("Bad Equalizer Band " + Num(n) + " Q default value -> set to 0.1f");
            ioRules.Fix(band + " Q", 0.1f);
        }
    }
    // One line covers all changes. The flag is the caller's, so this is also logged when it was
    // raised before the call.
    if (ioRules.Flag())
        ioRules.Log("[Piano] " + ioRules.Name() + " (modified).");
}

// Reports host macros that carry a name but map to nothing, and effect switches stored as off; no
// value is changed.
void HostMacrosAndEffects(Rules& ioRules)
{
    const PresetData& preset = ioRules.Preset();
    // Only the mapping keys take the prefix: macro 2 of a preset that is not a full multi is
    // looked up as "_Slot1_Macro2_Mapped1", its name as "__Macro2_Name".
    const std::string prefix = preset.mId.IsFullMulti() ? "" : "_Slot1_";
    for (int32_t i = 1; i <= 4; ++i)
    {
        if (ioRules.Text("__Macro" + Num(i) + "_Name").empty())
            continue;
        bool assigned = false;
        for (int32_t j = 1; j <= 4 && !assigned; ++j)
        {
            const auto found =
                preset.mTextValues.find(prefix + "Macro" + Num(i) + "_Mapped" + Num(j));
            if (found == preset.mTextValues.end())
                continue;
            // A text that yields no id and the id -1 both count as unassigned; the first real id
            // among the four mappings settles the macro.
            const std::optional<int32_t> id = ReadMappedId(found->second);
            assigned = id && *id != -1;
        }
        if (!assigned)
            ioRules.Guideline("Macro " + Num(i) + " has a defined name but no assigned paramaters");
    }
    // Holds, not Get, so that a preset without the switch is not reported as having it off.
    for (const char* key : {"FX1_OnOff", "FX2_OnOff", "MasterDelay_OnOff", "MasterReverb_OnOff"})
        if (ioRules.Holds(key, 0.f))
            ioRules.Guideline(std::string(": ") + key + " is OFF");
}

// Collects evidence from the parameter keys and values in one pass and reports afterwards, so that
// each finding appears once however many keys bear on it. Nothing in the preset is changed.
void WavetableAssignments(Rules& ioRules)
{
    const PresetData& preset = ioRules.Preset();
    if (preset.mId.mName == "Default")
        return;
    // Static, so the expressions are compiled once. regex_match must cover the whole key: patterns
    // ending in ".*" allow a tail, the others must end where the key does.
    static const std::regex kHighlight("^Highlight_.*");
    static const std::regex kModWheel("^Modulations_.*?_MW_Amount.*");
    static const std::regex kSideChain("^Modulations_.*?_SideChain");
    static const std::regex kCombinateSource("^Combinate.*?_Source");
    static const std::regex kCombinateMod("^Combinate.*?_Mod");
    static const std::regex kMacroAmount("^Modulations_.*?_Macro ([1-4])_Amount.*");

    const long highlighted = std::count_if(preset.mTextValues.begin(), preset.mTextValues.end(),
                                           [](const auto& inEntry)
                                           { return std::regex_match(inEntry.first, kHighlight); });
    // Source counts, first macro source and mod wheel source by version band; the version texts
    // compare byte by byte, as the instrument always has.
    const std::string& version = preset.mId.mInstrumentVersion;
    // The defaults serve versions from "3.1.2" up. As the comparison is textual, "1.10" sorts
    // below "1.2" and gets 26 sources, and "2.9" sorts above "2.81.1" and gets 29. An empty text
    // also lands in the first band, but its numbers are never used.
    int32_t count = 31, firstMacro = 16, modWheel = 22;
    if (version < "1.2")
        count = 26, firstMacro = 12, modWheel = 18;
    else if (version < "2.81.1")
        count = 27, firstMacro = 12, modWheel = 18;
    else if (version < "3.1.2")
        count = 29, firstMacro = 14, modWheel = 20;

    bool missingVersion = false;
    bool modWheelAssigned = false;
    std::array<bool, 4> macroUsed{};
    bool fx1 = false, fx2 = false;
    // The loop must stay read-only: Fix can insert into the very map being walked.
    for (const auto& [key, value] : preset.mParamValues)
    {
        if (std::regex_match(key, kModWheel))
            modWheelAssigned = true;
        if (std::regex_match(key, kSideChain) || std::regex_match(key, kCombinateSource) ||
            std::regex_match(key, kCombinateMod) || key == "VCA_Source")
        {
            // Without a version the source count is unknown, so the value is not decoded; the
            // report waits until after the loop to come just once.
            if (version.empty())
                missingVersion = true;
            else
            {
                // Turns a 0 to 1 value into a source index: with count 31, 0.52 gives 16.12 and so
                // 16, the first macro. The clamp brings 1.0 down from 31 to 30, and a NaN or
                // infinity becomes 0, since converting it to an integer is undefined.
                const float scaled =
                    std::isfinite(value) ? std::trunc(value * static_cast<float>(count)) : 0.f;
                const int32_t index =
                    static_cast<int32_t>(std::clamp(scaled, 0.f, static_cast<float>(count - 1)));
                if (index == modWheel)
                    modWheelAssigned = true;
                // The four macros are consecutive sources, so the difference is 0 to 3 and fits
                // macroUsed. In each version band the mod wheel's index lies outside this range.
                if (index >= firstMacro && index <= firstMacro + 3)
                    macroUsed[static_cast<size_t>(index - firstMacro)] = true;
            }
        }
        std::smatch match;
        // The pattern admits only the digits 1 to 4, so the index stays within the array: "Macro
        // 3" gives '3' - '1' = 2.
        if (std::regex_search(key, match, kMacroAmount))
            macroUsed[static_cast<size_t>(match[1].str()[0] - '1')] = true;
        if (key == "FX1_ModuleType" && value > 0.f)
            fx1 = true;
        if (key == "FX2_ModuleType" && value > 0.f)
            fx2 = true;
    }

    if (missingVersion)
    {
        PRESET_LOG_AT("Preset Guideline", eLogError, "No Quenvar version in the preset");
        ioRules.Failure("ERROR : No Quenvar version in the preset");
    }
    // The limits 2 and 8 are themselves accepted.
    if (highlighted < 2 || highlighted > 8)
        ioRules.Guideline(": Invalid number (2-8) of highlighted parameters. Current: " +
                          Num(highlighted));
    if (!modWheelAssigned)
        ioRules.Guideline(": Modwheel is not assigned");
    for (size_t n = 0; n < macroUsed.size(); ++n)
        if (!macroUsed[n])
            ioRules.Guideline(": Macro" + Num(static_cast<int64_t>(n + 1)) + " is not assigned");
    if (!(fx1 && fx2))
        ioRules.Guideline(": Invalid FX configuration");
}

// Checks mod wheel routing, the two effect slots, and polyphony against unison. The first two are
// recorded as errors and the voice settings as warnings; nothing is fixed.
void VoicesAndEffects(Rules& ioRules)
{
    if (ioRules.Name() == "Default")
        return;
    bool modWheel = false;
    // The amount and the destination of the same column must both be set: an amount other than 0.5
    // leading to a destination of 0 does not count. The first such column from 5 to 10 ends the
    // search.
    for (int32_t n = 5; n <= 10 && !modWheel; ++n)
        modWheel = ioRules.Get("ModMatrixAmount_Src8_Dest" + Num(n)) != 0.5f &&
                   ioRules.Get("ModMatrixDest" + Num(n)) != 0.f;
    if (!modWheel)
        ioRules.Failure(": Modwheel is not assigned");
    for (int32_t j = 1; j <= 2; ++j)
    {
        if (ioRules.Get("FX" + Num(j) + "_ModuleType") == 0.f)
            ioRules.Failure(": No FX is selected on slot " + Num(j));
        if (ioRules.Get("FX" + Num(j) + "_Bypass") == 0.f)
            ioRules.Failure(": FX " + Num(j) + " is bypassed");
    }
    // Maps 0 to 1 onto 1 to inCount. With 8 steps, 0.5 gives 4 and returns 5; 1.0 gives 8, is
    // clamped to 7 and returns 8. A value that is not finite returns 1.
    const auto steps = [](float inValue, int32_t inCount)
    {
        const float scaled =
            std::isfinite(inValue) ? std::trunc(inValue * static_cast<float>(inCount)) : 0.f;
        return static_cast<int32_t>(std::clamp(scaled, 0.f, static_cast<float>(inCount - 1))) + 1;
    };
    const int32_t unison = steps(ioRules.Get("UnisonNb"), 8);
    const int32_t polyphony = steps(ioRules.Get("Polyphony"), 10);
    // Nine or ten voices skip both voice checks, including the case of a polyphony above the
    // largest possible unison of 8.
    if (polyphony > 8)
        return;
    // Example: unison 4 with polyphony 2 suggests 4 * 2 = 8. Equal values do not trigger this.
    if (polyphony < unison)
        ioRules.Guideline("Uni = " + Num(unison) + " and poly = " + Num(polyphony) +
                          ". You should consider changing the poly to " + Num(unison * polyphony));
    if (ioRules.Get("UnisonOn") <= 0.5f && polyphony == 4 && unison == 4)
        ioRules.Guideline("Poly and unison are equal to 4. Maybe switch to 8/8 configuration");
}
} // namespace

// Records a remark under the warnings and logs the same text. The full stop is appended here, so
// inText should come without one.
void ReportGuideline(PresetPathMap& ioWarnings, const PresetData& inPreset,
                     const std::string& inText)
{
    const std::string message =
        "[" + CatalogueName(inPreset) + "] " + inPreset.mId.mName + " - " + inText + ".";
    ioWarnings.AddPreset(kGuidelineCode, message, inPreset);
    PRESET_LOG_AT("common", eLogWarning, message);
}

// Differs from ReportGuideline in the collection and the "(failed)" wording; code and log level
// are the same, so the collection is what separates an error from a remark.
void ReportFailure(PresetPathMap& ioErrors, const PresetData& inPreset, const std::string& inText)
{
    const std::string message =
        "[" + CatalogueName(inPreset) + "] " + inPreset.mId.mName + " (failed). " + inText + ".";
    ioErrors.AddPreset(kGuidelineCode, message, inPreset);
    PRESET_LOG_AT("common", eLogWarning, message);
}

// Entry point: runs the rules of one instrument and changes ioPreset in place. ioPresetFlag is
// raised by a fix but never lowered, so a caller wanting to know about this preset alone must pass
// it as false. An id without a case leaves everything untouched.
void ApplyInstrumentGuidelines(PresetPathMap& ioErrors, PresetPathMap& ioWarnings,
                               PresetData& ioPreset, bool& ioPresetFlag)
{
    Rules rules(ioErrors, ioWarnings, ioPreset, ioPresetFlag);
    switch (ioPreset.mId.mInstrumentId)
    {
    case 14:
        OrganEffectSlots(rules);
        break;
    case 12:
        StringEnsembleVolumes(rules);
        break;
    case 3:
        PellModulationMatrix(rules);
        break;
    case 7:
        // ModWheelNote has no template test of its own, so it is made here; the functions that
        // skip templates do so themselves.
        if (!rules.IsTemplate())
            rules.ModWheelNote();
        break;
    case 8:
        TovanLfoRoute(rules);
        break;
    case 6:
        KelvaneLfoLine(rules);
        break;
    case 4:
        OstrelSustainAndChorus(rules);
        break;
    case 5:
        EnvelopeAmounts(rules);
        break;
    case 13:
        BranskMatrix(rules);
        break;
    case 26:
        HesketVoices(rules);
        break;
    case 25:
        DefaultMacroNames(rules);
        break;
    case 28:
        PianoEqualizer(rules);
        break;
    case 60:
        HostMacrosAndEffects(rules);
        break;
    case 22:
        WavetableAssignments(rules);
        break;
    case 51:
        VoicesAndEffects(rules);
        break;
    default:
        break;
    }
}
} // namespace Talvesk::JuceTalveskLib
