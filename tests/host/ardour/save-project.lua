-- The first Ardour session: a track with the echo on it, set up as a user
-- would set it while the engine runs, checked and saved.
-- ardour7-lua save-project.lua <this folder> <session folder> <VST3|LV2>

local here, folder, format = arg[1], arg[2], arg[3]
local project = dofile (here .. "/project-settings.lua")

AudioEngine:set_backend ("None (Dummy)", "", "")

if not create_session (folder, "project", 48000) then
    project.fail ("Ardour could not create a session in " .. folder)
end

local tracks = Session:new_audio_track (2, 2, nil, 1, project.trackName,
                                        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
if tracks:size () ~= 1 then project.fail ("Ardour did not add the track") end

local proc = ARDOUR.LuaAPI.new_plugin (Session, project.pluginId (format), project.pluginType (format), "")
if proc:isnil () then project.fail (format .. ": Ardour does not know the plug-in") end

-- Into the running track and set at once: the plug-in starts playing while
-- the host writes the values.
if tracks:front ():add_processor_by_index (proc, 0, nil, true) ~= 0 then
    project.fail (format .. ": Ardour could not insert the plug-in")
end

local controls = project.controls (proc, format)
project.applySettings (controls)

-- Half a second of blocks later the values the host set must still stand:
-- nothing the plug-in reports as it starts may take them back.
sleep (0.5)
project.checkControls (controls, format, "after inserting")

if Session:save_state ("", false, false, false, false, false) ~= 0 then
    project.fail (format .. ": Ardour could not save the session")
end

project.checkStoredState (folder, "project", format, "when saving")

close_session ()
print ("SAVED " .. format)
