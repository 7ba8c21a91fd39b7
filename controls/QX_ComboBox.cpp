#include "controls/QX_ComboBox.h"

#include "controls/TitledComboBoxHandler.h"

namespace ostrel
{

namespace
{
    // As the framework's box does when its menu closes; the box may be gone.
    void menuFinished (int result, QX_ComboBox* box)
    {
        if (box == nullptr)
            return;

        box->hidePopup();

        if (result != 0)
            box->setSelectedId (result);
    }
}

QX_ComboBox::QX_ComboBox() : juce::ComboBox (juce::String())
{
}

bool QX_ComboBox::keyPressed (const juce::KeyPress& key)
{
    return opensMenuOnKey (*this, key);
}

bool QX_ComboBox::opensMenuOnKey (juce::ComboBox& box, const juce::KeyPress& key)
{
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;

    // A key reaches only a box on screen; a box that is not cannot show a menu.
    if (box.isShowing())
        box.showPopup();

    return true;
}

std::unique_ptr<juce::AccessibilityHandler> QX_ComboBox::createAccessibilityHandler()
{
    return std::make_unique<TitledComboBoxHandler> (*this);
}

void QX_ComboBox::showPopup()
{
    // The framework's box ticks only its selected item; this one never keeps
    // a selection, so it asks which items to tick.
    auto* label = dynamic_cast<juce::Label*> (getChildComponent (0));

    if (isItemTicked == nullptr || label == nullptr)
    {
        juce::ComboBox::showPopup();
        return;
    }

    auto menu = *getRootMenu();

    for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
        if (auto& entry = item.getItem(); entry.itemID != 0)
            entry.isTicked = isItemTicked (entry.itemID);

    auto& lookAndFeel = getLookAndFeel();
    menu.setLookAndFeel (&lookAndFeel);
    menu.showMenuAsync (lookAndFeel.getOptionsForComboBoxPopupMenu (*this, *label),
                        juce::ModalCallbackFunction::forComponent (menuFinished, this));
}

} // namespace ostrel
