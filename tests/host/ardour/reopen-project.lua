-- The second Ardour session: the saved project opened again in a new Ardour
-- process, played a moment, and the echo's settings read back.
-- ardour7-lua reopen-project.lua <this folder> <session folder> <VST3|LV2>

local here, folder, format = arg[1], arg[2], arg[3]
local project = dofile (here .. "/project-settings.lua")

AudioEngine:set_backend ("None (Dummy)", "", "")

if not load_session (folder, "project") then
    project.fail ("Ardour could not open the session in " .. folder)
end

local track = Session:route_by_name (project.trackName)
if track:isnil () then project.fail ("the reopened session has no track " .. project.trackName) end

-- A plug-in Ardour cannot load again stays in the track as a placeholder,
-- which is no plug-in insert.
local proc = track:nth_plugin (0)
if proc:isnil () then project.fail (format .. ": the reopened track has no plug-in") end

local insert = proc:to_insert ()
if insert:type () ~= project.pluginType (format) or proc:name () ~= project.pluginName then
    project.fail (string.format ("%s: the reopened track holds %s (%s)", format, proc:name (),
                                 ARDOUR.PluginType.name (insert:type ())))
end

-- Long enough for anything the plug-in reports after its first blocks to
-- have reached Ardour.
sleep (1.0)

local controls = project.controls (proc, format)

-- Ardour keeps the VST3's values in the project and shows them again; the
-- LV2's values live in the plug-in's own state only (Ardour's controls for
-- them start at zero), so for the LV2 the plug-in's state is what counts.
if format == "VST3" then
    project.checkControls (controls, format, "after reopening")
end

if Session:save_state ("reopened", false, false, false, false, false) ~= 0 then
    project.fail (format .. ": Ardour could not save the reopened session")
end

project.checkStoredState (folder, "reopened", format, "after reopening")

close_session ()
print ("REOPENED " .. format)
