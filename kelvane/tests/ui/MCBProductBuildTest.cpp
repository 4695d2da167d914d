// The multi-column browser's six elements in one description, built by the product's builder
// inside the editor: each element makes its component, the dispatcher holds both browsers and
// shows its default one, and the file browser lists its content folder.
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBDispatcher.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBToolbarBrowser.h"
#include "kelvane/tests/ControllerTestRig.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <string>

namespace Talvesk::Kelvane
{
namespace
{
namespace MCB = JuceTalveskLib::MultiColumnBrowser;

// Builds the list, item and separator elements that a browser copies its parts from. The titles
// are the prefix plus a fixed word, so "Files" gives "Files List", "Files Item" and "Files
// Separator". The template attributes in the description refer to these exact titles, and the
// separator names its list in the same way, so a changed suffix has to be changed in all those
// places.
std::string Templates(const std::string& inPrefix)
{
    return "<MCBBrowserListContainer title=\"" + inPrefix +
           " List\" x=\"0\" y=\"0\" w=\"120\" h=\"200\"/>"
           "<MCBBrowsertextitem title=\"" +
           inPrefix +
           " Item\" x=\"0\" y=\"0\" w=\"120\" h=\"20\"/>"
           "<MCBSeparator title=\"" +
           inPrefix + " Separator\" x=\"0\" y=\"0\" w=\"120\" h=\"1\" list-names=\"" + inPrefix +
           " List\"/>";
}

TEST(MCBProductBuildTest, TheSixElementsBuildInTheEditor)
{
    ControllerTestRig rig;
    // The sample files are written before the controller exists, so that they are there when the
    // file browser reads its folder. Their content is a single letter and no audio: the test looks
    // only at names and places in the tree.
    rig.WriteResource("Sounds/Factory/Kicks/Kick 1.wav", "x");
    rig.WriteResource("Sounds/User/Mine.wav", "x");
    // The templates are joined in as children of the browser that uses them, and both browsers are
    // children of the dispatcher.
    rig.WriteResource("kelvane_vst3_gui.xml", R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="800" h="500"/></resolutions>
  <components x="0" y="0" w="800" h="500">
    <message-popup title="MessagePopup" x="100" y="50" w="200" h="200">
      <smartcomponent title="MessagePopup Title" x="0" y="0" w="200" h="20"/>
      <smartcomponent title="MessagePopup Title Icon" x="0" y="0" w="20" h="20"/>
      <smartcomponent title="MessagePopup Message" x="0" y="30" w="200" h="60"/>
      <ibutton title="MessagePopup Buttons 1" x="10" y="150" w="50" h="20"/>
      <ibutton title="MessagePopup Buttons 2" x="70" y="160" w="50" h="20"/>
    </message-popup>
    <text-input-popup title="TextInputPopup" x="100" y="50" w="200" h="120">
      <smartcomponent title="TextInputPopup Title" x="0" y="0" w="200" h="20"/>
      <smartcomponent title="TextInputPopup Message" x="0" y="30" w="200" h="20"/>
      <textbox title="TextInputPopup Text Entry" x="10" y="60" w="180" h="20" editable="1"/>
      <ibutton title="TextInputPopup Buttons 1" x="10" y="90" w="50" h="20"/>
      <ibutton title="TextInputPopup Buttons 2" x="70" y="90" w="50" h="20"/>
    </text-input-popup>
    <MCBDispatcher title="Browsers" x="0" y="0" w="400" h="240" default-browser="Files">
      <MCBFileBrowser title="Files" x="0" y="0" w="400" h="240" root-folder="Sounds"
                      extensions=".wav" list-template="Files List" item-template="Files Item"
                      separator-template="Files Separator">)" +
                                                  Templates("Files") + R"(</MCBFileBrowser>
      <MCBToolbarBrowser title="Presets" x="0" y="0" w="400" h="240" list-template="Presets List"
                         item-template="Presets Item">)" +
                                                  Templates("Presets") + R"(</MCBToolbarBrowser>
    </MCBDispatcher>
  </components>
</rootnode>)");
    auto controller = rig.MakeInitializedController();
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
    ASSERT_NE(root, nullptr);
    const std::string error = controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
    EXPECT_EQ(error, "");
    EXPECT_EQ(error.find("Node not existing"), std::string::npos);
    auto* dispatcher = dynamic_cast<MCB::MCBDispatcher*>(root->GetChild("Browsers", true));
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_EQ(dispatcher->GetBrowsers().size(), 2u);
    // Browsers are held in the order of the description, so index 0 is "Files" and index 1 is
    // "Presets". Swapping the elements above would break these casts.
    auto* files = dynamic_cast<MCB::MCBFileBrowser*>(dispatcher->GetBrowsers()[0]);
    ASSERT_NE(files, nullptr);
    EXPECT_NE(dynamic_cast<MCB::MCBToolbarBrowser*>(dispatcher->GetBrowsers()[1]), nullptr);
    // The active browser is the one whose title the default-browser attribute gives, and the other
    // one must be hidden, as both fill the same 400 by 240 area.
    EXPECT_EQ(dispatcher->GetActiveBrowser(), files);
    EXPECT_FALSE(dispatcher->GetBrowsers()[1]->isVisible());
    ASSERT_NE(files->GetRoot(), nullptr);
    // The path starts below the Factory folder, and the user's file is a direct child of the same
    // root. The tree therefore merges the contents of Sounds/Factory and Sounds/User instead of
    // showing those two folders as its first level.
    EXPECT_NE(JuceTalveskLib::MultiColumnBrowser::MCBTreeNode::FindNode(files->GetRoot(),
                                                                        "Kicks/Kick 1.wav"),
              nullptr);
    EXPECT_NE(files->GetRoot()->FindChild("Mine.wav"), nullptr);
    // The view is released before the controller is terminated. The root, dispatcher and browser
    // pointers taken above belong to the editor and must not be used from here on.
    view->release();
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane
