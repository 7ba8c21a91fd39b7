#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <string>

namespace ostrel
{

/** The preset list: a box showing the current preset's name whose popup
    mirrors the preset folder tree, sub-folders as sub-menus, in natural order
    ("2 Bass" before "10 Lead").

    Message thread only.
*/
class QX_PresetMenu : public juce::ComboBox
{
public:
    QX_PresetMenu();
    ~QX_PresetMenu() override;

    /** Re-reads the preset tree under a folder into the list. */
    void rebuild (const juce::File& folder);

    /** Selects an entry and shows its name; the selection handler runs
        asynchronously afterwards. An index out of range shows an empty text.
    */
    void select (int index);

    /** Shows a preset that is not in the list (saved outside the preset
        folder) by its name, with no entry selected and nothing loaded.
    */
    void showUnlisted (const juce::String& name);

    /** Selects the next entry, wrapping from the last to the first. */
    void selectNext();

    /** Selects the previous entry, wrapping from the first to the last. */
    void selectPrevious();

    /** The index Previous would choose for a position and a list size; a
        negative result means there is nothing to choose.
    */
    static int previousIndex (int current, int count) noexcept;

    /** Shows the current name, with "*" when the sound has unsaved changes. */
    void updateModifiedMark (bool modified);

    /** Builds the popup from a fresh walk of the tree, with "Open presets
        folder" at the end.
    */
    juce::PopupMenu createPopupMenu();

    /** Acts on what the user picked in the popup: an entry, the folder
        command (-1), or nothing (0).
    */
    void handlePopupResult (int itemId);

    /** Return or Space opens the preset list; the arrow keys never change
        the preset (Previous and Next do that).
    */
    bool keyPressed (const juce::KeyPress&) override;

    /** Shows the preset tree as a popup under the box. */
    void showPopup() override;

    /** Read as "Preset", with the preset's name as its value. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    int getCurrentIndex() const noexcept                     { return currentIndex; }
    const juce::StringArray& getPresetNames() const noexcept { return presetNames; }
    const juce::StringArray& getPresetPaths() const noexcept { return presetPaths; }
    const juce::String& getPresetsRoot() const noexcept      { return presetsRoot; }
    bool isShowingModifiedMark() const noexcept              { return showModifiedMark; }

    /** How deep below the preset folder, and how many files and folders in
        all, a walk of the tree looks at.
    */
    static constexpr int maximumDepth = 12, maximumEntries = 20000;

    /** Column limit of the popup, set by the panel. */
    int maxColumns = 1;

    /** Called asynchronously after every selection. */
    std::function<void()> onSelect;

    /** Called when the user picks "Open presets folder". */
    std::function<void()> onOpenFolder;

private:
    /** What one walk of the tree has seen: each real folder is walked once,
        however many links lead to it, and the walk stops going deeper or
        further at fixed limits, so a folder with link loops (or a link to the
        root of the disk) cannot hold the editor up.
    */
    struct WalkState
    {
        std::set<std::string> visitedFolders;
        int entriesSeen = 0;
    };

    void walk (const juce::File& folder, juce::PopupMenu& menu);
    bool walk (const juce::File& folder, juce::PopupMenu& menu, WalkState& state, int depth);
    void setEntry (int index, const juce::String& name, const juce::String& path);

    struct SelectionNotifier : juce::AsyncUpdater
    {
        explicit SelectionNotifier (QX_PresetMenu& m) : menu (m) {}
        void handleAsyncUpdate() override;
        QX_PresetMenu& menu;
    };

    juce::String presetsRoot;
    int currentIndex = 1;
    int itemCount = 0;
    juce::StringArray presetPaths, presetNames;
    bool showModifiedMark = false;
    SelectionNotifier selectionNotifier { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_PresetMenu)
};

} // namespace ostrel
