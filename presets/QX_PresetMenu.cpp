/*
 * A combo box whose list is built by walking the preset folder in natural order, with sub-folders
 * as sub-menus. The same walk fills presetNames and presetPaths. rebuild runs it into a throwaway
 * menu to refresh them, and every popup runs it again, so the list follows the folder. Choosing an
 * entry sets the shown text and calls onSelect later through selectionNotifier; the open-folder
 * item calls onOpenFolder.
 */
#include "presets/QX_PresetMenu.h"

#include "controls/QX_ComboBox.h"
#include "controls/TitledComboBoxHandler.h"
#include "presets/PresetFiles.h"

#include <filesystem>

namespace ostrel
{

namespace
{
    // Negative, so it never clashes with a preset item, whose ids start at 1.
    constexpr int openFolderItemId = -1;

    struct NaturalOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            // compareNatural puts "Echo 2" before "Echo 10" and ignores case.
            return a.getFullPathName().compareNatural (b.getFullPathName(), false);
        }
    };
}

QX_PresetMenu::QX_PresetMenu()
{
    setName ("presetMenu");
}

QX_PresetMenu::~QX_PresetMenu()
{
    // Cancelled so no queued selection calls onSelect after the box is gone.
    selectionNotifier.cancelPendingUpdate();
}

void QX_PresetMenu::rebuild (const juce::File& folder)
{
    presetPaths.clear();
    presetNames.clear();
    presetsRoot = folder.getFullPathName();

    juce::PopupMenu scratch;
    walk (folder, scratch);
}

void QX_PresetMenu::setEntry (int index, const juce::String& name, const juce::String& path)
{
    // Overwrites an existing slot or appends one, so a repeated walk updates the arrays in place.
    if (index < presetNames.size())
    {
        presetNames.set (index, name);
        presetPaths.set (index, path);
    }
    else
    {
        presetNames.add (name);
        presetPaths.add (path);
    }
}

void QX_PresetMenu::walk (const juce::File& folder, juce::PopupMenu& menu)
{
    WalkState state;
    walk (folder, menu, state, 0);
}

bool QX_PresetMenu::walk (const juce::File& folder, juce::PopupMenu& menu, WalkState& state, int depth)
{
    std::error_code error;
    // The canonical path resolves links, so a folder reached twice by different paths is seen as
    // the same one.
    const auto realFolder = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);

    // Stops at an unresolvable path, beyond maximumDepth, or at a folder already walked. false
    // tells the caller not to add a sub-menu.
    if (error || depth > maximumDepth || ! state.visitedFolders.insert (realFolder.string()).second)
        return false;

    auto children = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    NaturalOrder order;
    children.sort (order, true);

    for (const auto& child : children)
    {
        // Counts files and folders alike over the whole walk, so one huge folder cannot make the
        // menu endless.
        if (++state.entriesSeen > maximumEntries)
            break;

        if (child.isDirectory())
        {
            // A folder reached again through a link is listed where it was
            // first found, not once more.
            juce::PopupMenu subMenu;

            if (walk (child, subMenu, state, depth + 1))
                menu.addSubMenu (child.getFileName(), subMenu, true);
        }
        else if (child.hasFileExtension (PresetFiles::extension))
        {
            const auto name = child.getFileNameWithoutExtension();
            // Ids are the index plus one, because the popup reports 0 when it is dismissed. The
            // entry at currentIndex is ticked.
            menu.addItem (itemCount + 1, name, true, itemCount == currentIndex);
            setEntry (itemCount, name, child.getFullPathName());
            ++itemCount;
        }
    }

    return true;
}

juce::PopupMenu QX_PresetMenu::createPopupMenu()
{
    // Reset so the walk numbers entries from 0 and overwrites the stored names and paths.
    itemCount = 0;
    juce::PopupMenu menu;
    walk (juce::File (presetsRoot), menu);
    menu.addSeparator();
    menu.addItem (openFolderItemId, "Open presets folder");
    return menu;
}

void QX_PresetMenu::showPopup()
{
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (maxColumns)
                             .withStandardItemHeight (40)
                             .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);

    // With the box's own look the list opens inside the editor and scales
    // with it, like every other menu of the panel.
    auto menu = createPopupMenu();
    menu.setLookAndFeel (&getLookAndFeel());

    juce::Component::SafePointer<QX_PresetMenu> safeThis (this);
    // The menu answers after this call returns, and the safe pointer drops the answer if the box
    // was deleted in the meantime.
    menu.showMenuAsync (options, [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handlePopupResult (result);
    });
}

void QX_PresetMenu::handlePopupResult (int itemId)
{
    // 0 means the menu was dismissed, which changes nothing.
    if (itemId > 0)
        select (itemId - 1);
    else if (itemId == openFolderItemId && onOpenFolder != nullptr)
        onOpenFolder();
}

void QX_PresetMenu::select (int index)
{
    currentIndex = index;
    setText (presetNames[index], juce::dontSendNotification);

    // Two presets may share a name in different folders, so the selection is
    // announced whether or not the shown text changed.
    selectionNotifier.triggerAsyncUpdate();
}

void QX_PresetMenu::showUnlisted (const juce::String& name)
{
    // -1 leaves no entry ticked and makes updateModifiedMark keep the shown name.
    currentIndex = -1;
    showModifiedMark = false;
    setText (name, juce::dontSendNotification);
}

void QX_PresetMenu::SelectionNotifier::handleAsyncUpdate()
{
    if (menu.onSelect != nullptr)
        menu.onSelect();
}

void QX_PresetMenu::selectNext()
{
    const auto count = presetPaths.size();
    const auto index = currentIndex + 1 < count ? (currentIndex < -1 ? count - 1 : currentIndex + 1) : 0;
    select (index);
}

int QX_PresetMenu::previousIndex (int current, int count) noexcept
{
    if (count < current)
        return 0;

    return current < 1 ? count - 1 : current - 1;
}

void QX_PresetMenu::selectPrevious()
{
    const auto index = previousIndex (currentIndex, presetPaths.size());

    if (index >= 0)
        select (index);
}

void QX_PresetMenu::updateModifiedMark (bool modified)
{
    showModifiedMark = modified;
    // Only the text changes: marking the sound as modified must never load a
    // preset over the user's changes.
    auto name = presetNames[currentIndex];

    // A preset outside the list keeps the name it is shown with.
    if (! juce::isPositiveAndBelow (currentIndex, presetNames.size()))
        name = getText().endsWithChar ('*') ? getText().dropLastCharacters (1) : getText();

    // For an unlisted preset shown as "Slapback*", the old mark is dropped first, so toggling
    // gives "Slapback" or "Slapback*" and never "Slapback**".
    setText (name + (modified ? "*" : ""), juce::dontSendNotification);
}

std::unique_ptr<juce::AccessibilityHandler> QX_PresetMenu::createAccessibilityHandler()
{
    return std::make_unique<TitledComboBoxHandler> (*this);
}

bool QX_PresetMenu::keyPressed (const juce::KeyPress& key)
{
    return QX_ComboBox::opensMenuOnKey (*this, key);
}

} // namespace ostrel
