/*
 * Supplies the names for copying, pasting, swapping and resetting blocks, for dispatching groups
 * and for suspending links, and looks up the colour of a group. The names and tables are
 * compile-time constants; GetGroupColour is the only code that runs, and it passes the group
 * number through ClampTableIndex before it reads the colour table. The modifier map is built from
 * three of the names, so those have to be defined above it.
 */
#include "constants/BlockGroupVocabulary.h"

#include "constants/ClampedTableIndex.h"
#include <atomic>

namespace Talvesk::BlockGroupVocabulary
{
constexpr std::string_view kBlockStartParamAttributeName = "block-start-param";
constexpr std::string_view kBlockIdxName = "BLOCK_IDX";
// This is kBlockIdxName wrapped in "${" and "}". It is written out, not composed, so a change to
// one needs the same change to the other.
constexpr std::string_view kBlockIdxMacroReference = "${BLOCK_IDX}";
constexpr std::string_view kStartValueAttributeName = "start-value";
constexpr std::string_view kMaxBlockAttributeName = "max-block";
constexpr std::string_view kBlockSizeAttributeName = "block-size";
constexpr std::string_view kUseAlphabeticalIndexAttributeName = "use-alphabetical-index";
// This text, "swap_ignore" and "transaction_name" are written with underscores, unlike the
// hyphenated attributes around them.
constexpr std::string_view kCopyIgnoreName = "copy_ignore";
constexpr std::string_view kSwapIgnoreName = "swap_ignore";
constexpr std::string_view kResetBlockSlotName = "ResetBlock";
constexpr std::string_view kCutPasteBlockSlotName = "CutPasteBlock";
constexpr std::string_view kCopyPasteBlockSlotName = "CopyPasteBlock";
constexpr std::string_view kSwapBlockSlotName = "SwapBlock";
constexpr std::string_view kBeforePasteSignalName = "BeforePaste";
constexpr std::string_view kAfterPasteSignalName = "AfterPaste";
constexpr std::string_view kBeforeSwapSignalName = "BeforeSwap";
constexpr std::string_view kAfterSwapSignalName = "AfterSwap";
constexpr std::string_view kDraggedCompAttributeName = "dragged-comp";
constexpr std::string_view kTimeRulerAttributeName = "time-ruler";
constexpr std::string_view kCompName = "comp";
constexpr std::string_view kLastPtPositionAskedSlotName = "LastPtPositionAsked";
constexpr std::string_view kSendLastPtPositionSignalName = "SendLastPtPosition";
constexpr std::string_view kNbComponentsAttributeName = "nb-components";
constexpr std::string_view kShowOnCopyAttributeName = "show-on-copy";
constexpr std::string_view kTransactionNameAttributeName = "transaction_name";
constexpr std::string_view kCopyTextAttributeName = "copy-text";
constexpr std::string_view kCopiedTextAttributeName = "copied-text";
constexpr std::string_view kPasteTextAttributeName = "paste-text";
constexpr std::string_view kResetToFirstIndexAttributeName = "reset-to-first-index";
constexpr std::string_view kCopySelectorComponentName = "component";
constexpr std::string_view kPasteDoneSlotName = "PasteDone";
constexpr std::string_view kTrigCopySignalName = "TrigCopy";
constexpr std::string_view kTrigPasteSignalName = "TrigPaste";
constexpr std::string_view kNodeName = "node";
// Same text as kCopySelectorComponentName, kept as a constant of its own so that either can change
// alone.
constexpr std::string_view kGroupDispatcherComponentName = "component";
constexpr std::string_view kGroupChangedSignalName = "GroupChanged";
constexpr std::string_view kSelectGroupSignalName = "SelectGroup";
constexpr std::string_view kGroupIsNonEmptySignalName = "GroupIsNonEmpty";
constexpr std::string_view kGroupIsEmptySignalName = "GroupIsEmpty";
constexpr std::string_view kCurrentGroupNumberChangedSlotName = "CurrentGroupNumberChanged";
constexpr std::string_view kClearGroupSlotName = "ClearGroup";
constexpr std::string_view kClearGroupIntSlotName = "ClearGroupInt";
constexpr std::string_view kEditModeChangedSlotName = "EditModeChanged";
constexpr std::string_view kRefreshGroupSlotName = "RefreshGroup";
constexpr std::string_view kRefreshEmptynessSlotName = "RefreshEmptyness";
constexpr std::string_view kModeAttributeName = "mode";
constexpr std::string_view kSuspendLinkAttributeName = "suspend-link";
constexpr std::string_view kAltName = "alt";
constexpr std::string_view kCtrlcmdName = "ctrlcmd";
constexpr std::string_view kShiftName = "shift";
constexpr std::string_view kChangeGroupValueSlotName = "ChangeGroupValue";
constexpr std::string_view kSuspendLinksSlotName = "SuspendLinks";
constexpr std::string_view kNbEnvAttributeName = "nb-env";
constexpr std::string_view kPanelName = "panel";
constexpr std::string_view kSyncedParamAttributeName = "synced-param";
constexpr std::string_view kEnvelopeName = "envelope";

// Maps a modifier's text to its number: "alt" gives 1, "ctrlcmd" 2 and "shift" 3. No entry uses 0.
// The 3 in the type is the number of entries and has to grow with the list.
constexpr Constants::FixedMap<std::string_view, int32_t, 3> kSuspendLinkModifiers{
    {{{kAltName, 1}, {kCtrlcmdName, 2}, {kShiftName, 3}}}};

// Indexed by group number, so groups 0 to 4 have an entry of their own and the order must not
// change.
constexpr std::array<uint32_t, 5> kGroupColours{0xFF5E5E62u, 0xFF28C897u, 0xFFEC9CF9u, 0xFF46C6F5u,
                                                0xFFFF9187u};

uint32_t GetGroupColour(int32_t inGroup)
{
    // One flag for all calls and threads, hence atomic. An atomic cannot be copied, so the helper
    // works on this very object, and its state lasts from one call to the next.
    static std::atomic<bool> sLogged{false};
    // The array's operator[] does no bounds check, so the read relies on the helper returning an
    // index below 5, even for a negative group. Index 2 reads 0xFFEC9CF9u. Taking the limit from
    // size() keeps it right when colours are added.
    return kGroupColours[Constants::ClampTableIndex(inGroup, kGroupColours.size(), sLogged,
                                                    "[GroupDispatcher] Group")];
}
// Here "copy" is at position 0 and "offset" at 1.
constexpr std::array<std::string_view, 2> kLinkModeNames{"copy", "offset"};
} // namespace Talvesk::BlockGroupVocabulary
