/*
 * Checks the right-click menus of the panel's knobs with the panel shown on the desktop. A right
 * click opens one menu per knob and leaves the value alone. Destroying a window while its menu is
 * open leaves no menu and no lock behind. The fixture shows and focuses the panel before each test
 * and dismisses any menus after it, so each test starts and ends with no open menu.
 */
#include "tests/common/DisplayCheck.h"
#include "tests/controls/PanelTestSupport.h"

namespace ostrel
{

namespace
{
    using test::centreOf;
    using test::mouseEvent;

    /** The panel on the desktop, as the editor shows it. */
    struct PanelOnScreen : public test::PanelFixture
    {
        PanelOnScreen()
        {
            panel.addToDesktop (0);
            panel.setVisible (true);
            // A menu closes when its application loses the focus, as it should.
            panel.toFront (true);
            // The 200 ms loop gives the window time to appear and take the focus before a test
            // clicks.
            test::runMessageLoop (200);
        }

        ~PanelOnScreen() override
        {
            // Closes any menu a failed check left open, so the next test's modal count starts from
            // zero.
            juce::PopupMenu::dismissAllActiveMenus();
            test::runMessageLoop (20);
        }
    };
}

class LockMenu : public PanelOnScreen {};

TEST_F (LockMenu, ARightClickOpensTheMenuOfEachKindOfKnobAndLeavesItsValue)
{
    test::requireDisplay();

    juce::Array<juce::Slider*> knobs;
    knobs.add (test::named (panel.knobList, "toneSlider"));
    knobs.add (panel.colourKnobList[2]);

    for (auto* knob : knobs)
    {
        SCOPED_TRACE (knob->getName());
        const auto before = knob->getValue();
        // Calls the handlers through Component&, which still dispatches virtually to the knob's
        // own overrides.
        auto& component = static_cast<juce::Component&> (*knob);

        component.mouseDown (mouseEvent (component, centreOf (component), test::right));
        component.mouseUp (mouseEvent (component, centreOf (component), test::right));
        test::runMessageLoop (300);

        EXPECT_EQ (knob->getValue(), before);
        // The open menu is the single modal component, and the true return below shows a menu was
        // still active to dismiss.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        test::runMessageLoop (20);
    }
}

TEST_F (LockMenu, ClosingThePanelWithAMenuOpenIgnoresTheMenu)
{
    test::requireDisplay();

    auto other = std::make_unique<QX_Plugin_Window> (processor);
    other->setBounds (0, 0, QX_Plugin_Window::designWidth, QX_Plugin_Window::designHeight);
    other->addToDesktop (0);
    other->setVisible (true);
    other->toFront (true);
    test::runMessageLoop (200);

    auto& knob = *other->knobList[0];
    knob.mouseDown (mouseEvent (knob, centreOf (knob), test::right));
    test::runMessageLoop (50);
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    // Destroys the window while its menu is up; afterwards the delay-time parameter must not be
    // locked and no modal component may remain.
    other.reset();
    test::runMessageLoop (100);

    EXPECT_FALSE (processor.getParameterHandle (DELTIME).locked);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

} // namespace ostrel
