// The console's command table: usage, summary and details as "help" prints them, with the
// handler and completer of each command. A command without handler answers that it is not
// implemented.
#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/strings/StlUtils.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Builds the table that ties each console command name to its help texts, its handler and, for
// some commands, a completer. Handlers get the whole token list with the command name at index 0,
// so several commands share one handler and are told apart by that first token. Completers also
// get the index of the token being typed, counted the same way. Most entries only forward to a
// member function of the controller, while the small completers for channels and fixed words are
// built here. The callbacks hold a pointer to the controller, which can be neither copied nor
// moved and owns the table.
std::vector<std::string> Channels()
{
    std::vector<std::string> channels;
    // The list runs from "0" to "15", the same range that the usage texts of cc and note give for
    // a channel.
    for (int i = 0; i < 16; ++i)
        channels.push_back(std::to_string(i));
    return channels;
}
} // namespace

// Fills mCommands with one entry per name. The key must equal the word the user types, since other
// code looks the entry up by token 0: CmdSet and CmdGet, for instance, fetch their own usage line
// through GetCommand when the argument count is wrong, and GetCommand throws for a name that is
// not in the table.
void RemoteController::RegisterCommands()
{
    // Both callbacks default to an empty std::function. Calling an empty one throws
    // std::bad_function_call, so whoever runs or completes a command has to test the member first;
    // many entries below leave the completer empty.
    const auto add = [this](const char* inName, std::string inUsage, std::string inSummary,
                            std::string inDetails,
                            std::function<std::string(const Tokens&)> inExecute = {},
                            std::function<std::string(const Tokens&, uint64_t)> inComplete = {})
    {
        // The map's emplace leaves an existing key alone, so if a name were added twice the first
        // entry would stay and the second would be dropped without a message.
        mCommands.emplace(inName, Command{std::move(inUsage), std::move(inSummary),
                                          std::move(inDetails), std::move(inExecute),
                                          std::move(inComplete)});
    };
    // Makes a completer that offers channel numbers at one token position only. With position 1,
    // "cc 1" is completed from the channel list, while the number and value that follow get an
    // empty reply.
    const auto channelAt = [](size_t inPosition)
    {
        // The position is captured by value because the returned function is stored in the table
        // and outlives this call.
        return [inPosition](const Tokens& inTokens, uint64_t inIndex) -> std::string
        {
            if (inIndex != inPosition)
                return {};
            // FilterCompletions is static, so this completer needs no pointer to the controller.
            // The last argument asks for the full list when nothing fits the typed text.
            return FilterCompletions(Channels(), inTokens.Get(inPosition), true);
        };
    };

    // The channel is token 1, directly after the command name, hence channelAt(1). The number and
    // value pairs start at token 2.
    add("cc", "cc channel number value [number value ...] :",
        "send one or more MIDI CCs on a channel.",
        "    channel: 0..15, number: 0..127, value: 0..127\n"
        "    This command accepts as many pairs number/value as you want.\n"
        "    Ex: cc 0 64 127 // activate Sustain\n"
        "    Ex: cc 0 74 64 71 0 // sets cc 74 to 64 and cc 71 to 0.\n"
        "    Ex: cc 1 74 64 71 0 // same thing on channel 1\n",
        [this](const Tokens& inTokens) { return SendControlChanges(inTokens); }, channelAt(1));
    // One name covers five forms, and CmdClick gets the tokens unsplit, so the choice between a
    // plain component name and words such as "playlist" or "textbox" is left to it. A new form
    // needs a line in this usage text as well.
    add("click",
        "click comp_name :\nclick playlist [0-9] :\nclick smartfilled sc_name index :\n"
        "click smartfilledchild sc_name index :\nclick textbox textbox_name text :",
        "Simulate a mouse click on a component.", "",
        [this](const Tokens& inTokens) { return CmdClick(inTokens); });
    add("debug_repaint", "debug_repaint [0|1] :", "Enable or disable showing repaint zones.", "",
        [this](const Tokens& inTokens) { return CmdDebugRepaint(inTokens); },
        [](const Tokens& inTokens, uint64_t inIndex) -> std::string
        {
            // Only the single argument is completed. Index 0 is the command name itself, and
            // anything after index 1 is no part of the usage.
            if (inIndex != 1)
                return {};
            return FilterCompletions({"0", "1"}, inTokens.Get(1), true);
        });
    add("deletebank", "deletebank bank :", "Delete a bank in the Preset Browser.", "",
        [this](const Tokens& inTokens) { return CmdDeleteBank(inTokens); });
    add("export", "export bank_name path_to_file :", "Export a bank to a given location.",
        "    path_to_file must be an absolute path to an exported file on the disk.\n"
        "    Ex: export \"Drovane Factory\" /root/.config/MyBank.tovk\n",
        [this](const Tokens& inTokens) { return ExportBank(inTokens); });
    // Kept in a named string because the three get commands share it. The part variants go through
    // the helper below, which swaps the command word in the example lines.
    const std::string getDetails =
        "    This command accepts as many parameter names as you want.\n"
        "    Returns for each parameter on a separated line:\n"
        "    name: mapped_value (normalized_value)\n"
        "    Ex: get Cutoff \n"
        "    > Cutoff: 441.00 (0.4321)\n"
        "    Ex: get Cutoff \"Master Volume\"\n"
        "    > Cutoff: 441.00 (0.4321)\n"
        "    > Master Volume: -6 (0.0000)\n";
    // Returns a copy of the text with every inFrom replaced by inTo. The text is taken by value,
    // so the shared original stays unchanged for the next variant: "Ex: get Cutoff" becomes "Ex:
    // get1 Cutoff" for one command and "Ex: get2 Cutoff" for the other. The leading "Ex: " in the
    // search text keeps the word "get" elsewhere from being touched.
    const auto renamed = [](std::string inText, const std::string& inFrom, const std::string& inTo)
    {
        // The search goes on behind the inserted text, so a replacement that itself contains
        // inFrom is not replaced again. inFrom must not be empty: an empty text is found at every
        // position and the loop would not end.
        for (size_t at = inText.find(inFrom); at != std::string::npos;
             at = inText.find(inFrom, at + inTo.size()))
            inText.replace(at, inFrom.size(), inTo);
        return inText;
    };
    // One handler serves get, get1 and get2. CmdGet works out the slot from token 0, so no slot is
    // bound here.
    const auto get = [this](const Tokens& inTokens) { return CmdGet(inTokens); };
    const auto completeGet = [this](const Tokens& inTokens, uint64_t inIndex)
    {
        // The slot comes from the command word, as SlotOfCommand does it for the handler: "get1"
        // gives 1, "get2" gives 2 and any other word the main slot 0. The two places have to
        // agree, or completion would offer names from a different slot than the one that is read.
        const std::string& word = inTokens.Get(0);
        const uint32_t slot = word == "get1" ? 1 : word == "get2" ? 2 : 0;
        // Every argument of a get command is a parameter name, so the index is used as it comes,
        // with no split into names and values as in the set commands. A word not yet begun reads
        // as empty text.
        return CompleteParamName(slot, inTokens.Get(static_cast<size_t>(inIndex)));
    };
    // The handler and completer objects are copied into each of the three entries, so the entries
    // do not depend on these local variables after the function returns.
    add("get", "get param [param ...] :", "get a parameter's value in the main slot.", getDetails,
        get, completeGet);
    add("get1", "get1 param [param ...] :", "get a parameter's value in Part 1.",
        renamed(getDetails, "Ex: get ", "Ex: get1 "), get, completeGet);
    add("get2", "get2 param [param ...] :", "get a parameter's value in Part 2.",
        renamed(getDetails, "Ex: get ", "Ex: get2 "), get, completeGet);
    // The three get_preset commands run the same handler with the same kind of token list. Only
    // token 0 says whether the main slot or a part is meant, so renaming one of them here also
    // changes what the handler sees.
    add("get_preset", "get_preset:", "Returns the name and bank of the current preset",
        "   Ex: get_preset\n   > Classic Road\n   > Factory",
        [this](const Tokens& inTokens) { return GetCurrentPresetText(inTokens); });
    add("get_preset1", "get_preset1:", "Returns the name and bank of the current preset part1",
        "   Ex: get_preset1\n   > Classic Road\n   > Factory",
        [this](const Tokens& inTokens) { return GetCurrentPresetText(inTokens); });
    add("get_preset2", "get_preset2:", "Returns the name and bank of the current preset part2",
        "   Ex: get_preset2\n   > Classic Road\n   > Factory",
        [this](const Tokens& inTokens) { return GetCurrentPresetText(inTokens); });
    // Without an argument token 1 reads as empty text, and Help is then called with an empty name
    // instead of a command name.
    add("help", "help [command] :",
        "this help. Type 'help <command>' for more info on a specific commmand.", "",
        [this](const Tokens& inTokens) { return Help(inTokens.Get(1)); },
        [this](const Tokens& inTokens, uint64_t inIndex) { return CompleteHelp(inTokens, inIndex); });
    add("import", "import path_to_file :", "Import a preset, bank or playlist.",
        "    path_to_file must be an absolute path to an exported file on the disk.\n"
        "    Ex: import /root/.config/MyBank.tovk // Import SVR preset or bank\n"
        "    Ex: import /root/MyPlaylist.tplst // Import playlist",
        [this](const Tokens& inTokens) { return ImportFile(inTokens); });
    add("is_loading_preset", "is_loading_preset:",
        "Returns 'true' if we are currently loading a preset or its samples.", "",
        [this](const Tokens& inTokens) { return CmdIsLoadingPreset(inTokens); });
    // Both list commands end in ListPresets although their arguments differ: the first takes an
    // optional factory_only, the second a kind, a bank and an instrument by position. The handler
    // has to look at token 0 to read the rest correctly.
    add("list", "list [factory_only]:", "List all presets, with their bank and instrument.", "",
        [this](const Tokens& inTokens) { return ListPresets(inTokens); });
    add("list_presets", "list_presets [factory|user|all] [bank] [instrument]",
        "List all presets, with their bank and instrument, with filtering.", "",
        [this](const Tokens& inTokens) { return ListPresets(inTokens); });
    // The arguments are positional: to name an instrument without a bank, the bank's place must
    // still be filled, as the last example shows. The text is shared by the three load commands,
    // with the command word swapped for the parts.
    const std::string loadDetails =
        "    Usually the preset name alone is enough to find a preset.\n"
        "    Presets sharing a name need the instrument and/or the bank.\n"
        "    Ex: load \"Mystic Pluck\" // instrument and bank deduced\n"
        "    Ex: load \"Mystic Pluck\" Factory \"Kelvane V\"\n"
        "    Ex: load \"Mystic Pluck\" \"\" \"Kelvane V\" // bank deduced\n";
    // Handler and completer are the same for load, load1 and load2, and both receive token 0,
    // which carries the target slot.
    add("load", "load preset [bank] [instrument] :", "load a preset in the main slot.",
        loadDetails,
        [this](const Tokens& inTokens) { return LoadPresetByName(inTokens); },
        [this](const Tokens& inTokens, uint64_t inIndex) { return CompleteLoad(inTokens, inIndex); });
    add("load1", "load1 preset [bank] [instrument] :", "load a preset in Part 1.",
        renamed(loadDetails, "Ex: load ", "Ex: load1 "),
        [this](const Tokens& inTokens) { return LoadPresetByName(inTokens); },
        [this](const Tokens& inTokens, uint64_t inIndex) { return CompleteLoad(inTokens, inIndex); });
    add("load2", "load2 preset [bank] [instrument] :", "load a preset in Part 2.",
        renamed(loadDetails, "Ex: load ", "Ex: load2 "),
        [this](const Tokens& inTokens) { return LoadPresetByName(inTokens); },
        [this](const Tokens& inTokens, uint64_t inIndex) { return CompleteLoad(inTokens, inIndex); });
    add("logs", "logs category level :", "Update the current log level for a given category.",
        "Check log.conf for the list of categories and levels.",
        [this](const Tokens& inTokens) { return CmdLogs(inTokens); });
    // The arguments are glued together without a separator before they are parsed, so the grouping
    // typed by the user does not matter: "midi 90 3c 40" and "midi 903c40" both hand over
    // "903c40". Starting at begin() + 1 skips the command name and requires at least that one
    // token to be present.
    add("midi", "midi message :", "Send any kind of MIDI message.",
        "    message : any list of hex digits. spaces are removed.\n"
        "    See also the 'note' and 'cc' commands for simpler midi messages.\n"
        "    Ex: midi 90 3c 40 // note on C3 velo 64\n"
        "    Ex: midi b0007f // CC 0 (mod wheel) to 127\n"
        "    Ex: midi f0 ... f7 // sysex \n",
        [this](const Tokens& inTokens)
        { return SendMidiHex(stlutils::join("", inTokens.begin() + 1, inTokens.end())); });
    add("mouse", "mouse up|down component :\nmouse hover true|false component :",
        "Simulate a mouse event on a component.", "",
        [this](const Tokens& inTokens) { return CmdMouse(inTokens); });
    // Shares its handler with prev further down. Neither command takes an argument, so the
    // direction can only come from token 0.
    add("next", "next :", "load the next preset in the main slot.", "",
        [this](const Tokens& inTokens) { return CmdStepPreset(inTokens); });
    // The action word comes before the channel here, so the channel sits at token 2, one place
    // later than in cc. The completer owns its copy of the channel helper, because the local one
    // is gone when the table is used.
    add("note", "note on|off channel note velo [note velo ...] :\nnote off channel all :",
        "Press or release MIDI notes on a channel.",
        "    channel: 0..15, note: 0..127 or A0..C8, velo: 0..127\n"
        "    Ex: note on 0 C3 100\n"
        "    Ex: note on 0 60 100 // same as above\n"
        "    Ex: note on 0 C3 127 E3 127 G3 127\n"
        "    Ex: note off 0 C3 0 E3 0 G3 0\n"
        "    Ex: note off 0 all // All Notes Off\n",
        [this](const Tokens& inTokens) { return SendNotes(inTokens); },
        [channels = channelAt(2)](const Tokens& inTokens, uint64_t inIndex) -> std::string
        {
            // The action word has its own two choices. Every other index goes on to the channel
            // helper, which answers only for index 2 and gives empty text for notes and
            // velocities.
            if (inIndex == 1)
                return FilterCompletions({"on", "off"}, inTokens.Get(1), true);
            return channels(inTokens, inIndex);
        });
    add("noteplayed", "noteplayed :",
        "Returns the index of the last note played by the audio engine", "",
        [this](const Tokens& inTokens) { return CmdNotePlayed(inTokens); });
    add("perf",
        "perf start [recording name]\n\tperf stop\n\tperf dump [filename] [no_named_dps] "
        "[only_named_dps]\n\tperf clean_named_dps",
        "Controls the recording of performance statistics.",
        "    dump no_named_dps: Do not dump named datapoints\n"
        "    dump only_named_dps: Dump only the named datapoints\n"
        "    clean_named_dps: Clean the named datapoints, in case you want to discard previous "
        "values.\n"
        "    Example:\n"
        "        perf start \"Mucho Bello\"\n"
        "        #More commands?\n"
        "        perf stop\n"
        "        perf dump \"Perf record - Mucho Bello.json\" no_named_dps\n",
        [this](const Tokens& inTokens) { return CmdPerf(inTokens); });
    add("prev", "prev :", "load the previous preset in the main slot.", "",
        [this](const Tokens& inTokens) { return CmdStepPreset(inTokens); });
    add("save", "save :", "Save the current preset.", "",
        [this](const Tokens& inTokens) { return CmdSave(inTokens); });
    add("saveas", "saveas bank name",
        "Saves the current preset with the specified name in the specified bank.\n"
        "The preset will be saved as Factory if the Sound Design mode is on, otherwise it\n"
        "will save as a User preset.",
        "    Ex: saveas \"My Bank\" \"My Preset\"\n",
        [this](const Tokens& inTokens) { return CmdSaveAs(inTokens); });
    add("saveto", "saveto filepath :", "Save the current preset to the given file.",
        " /!\\ This does not change ANYTHING about the file, only save the current preset to a "
        "file.    Use `saveto` to properly retrieve the current state into a file.   Ex: saveto "
        "\"Extracted Preset\"",
        [this](const Tokens& inTokens) { return CmdSaveTo(inTokens); });
    // Shared by set, set1 and set2. The trailing 'n' described here is what SetParamFromText looks
    // for at the end of the value, so the two must change together.
    const std::string setDetails = "    By default, sets the mapped value.\n"
                                   "    If the values ends with a 'n', set the normalized value "
                                   "instead.\n"
                                   "    This command accepts as many pairs name/value as you "
                                   "want.\n"
                                   "    Ex: set Cutoff 1234.5\n"
                                   "    Ex: set Cutoff 0.5n\n"
                                   "    Ex: set Cutoff 0.5n \"Master Volume\" -6\n";
    // As with the get commands, one handler serves all three names, and CmdSet reads the slot from
    // token 0.
    const auto set = [this](const Tokens& inTokens) { return CmdSet(inTokens); };
    // Names and values alternate in this command, so completion is left to a member function that
    // tells them apart by whether the index is odd or even.
    const auto completeSet = [this](const Tokens& inTokens, uint64_t inIndex)
    { return CompleteSetCommand(inTokens, inIndex); };
    add("set", "set param value [param value ...] :", "set a parameter's value in the main slot.",
        setDetails, set, completeSet);
    add("set1", "set1 param value [param value ...] :", "set a parameter's value in Part 1.",
        renamed(setDetails, "Ex: set ", "Ex: set1 "), set, completeSet);
    add("set2", "set2 param value [param value ...] :", "set a parameter's value in Part 2.",
        renamed(setDetails, "Ex: set ", "Ex: set2 "), set, completeSet);
    // Both arguments are optional, but the depth can only be given after a name because it is read
    // from token 2. Completion covers the name alone.
    add("show_macro", "show_macro [param_name] [depth] :",
        "Display the mappings of a macro or mirrored param from the ParamMappingMgr.",
        "    Without param_name, every macro parameter is shown.\n"
        "    depth sets how many nested levels of mappings are displayed (default 1).\n",
        [this](const Tokens& inTokens) { return CmdShowMacro(inTokens); },
        [this](const Tokens& inTokens, uint64_t inIndex) { return CompleteShowMacro(inTokens, inIndex); });
    // The console's signal is a Signal<void()>, so it has no values to pass on. That is why the
    // details limit the command to signals without arguments.
    add("signal", "signal slot_name comp_name :",
        "Send a signal to the slot slot_name of component comp_name.",
        " Only works with for signals without arguments.",
        [this](const Tokens& inTokens) { return CmdSignal(inTokens); });
    add("smooth_preset_transition", "smooth_preset_transition on|off:",
        "Enabled or disables smooth preset transitions.", "",
        [this](const Tokens& inTokens) { return CmdSmoothPresetTransition(inTokens); });
}
} // namespace Talvesk::WrapperLib
