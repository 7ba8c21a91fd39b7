-- What both Ardour sessions share: the echo settings the project stores, how
-- to reach the plug-in's controls in Ardour, and how to read the settings
-- the plug-in itself wrote into a saved project.
-- Loaded with dofile () by save-project.lua and reopen-project.lua.

local M = {}

M.trackName = "Echo"
M.pluginName = "Kavrel TMX40"
M.lv2Uri = "https://www.ostrel.com/plugins/kavrel-tmx40"

-- An echo set up away from every default. Each value is the control's
-- normalised position, which is both what Ardour shows for these controls
-- and what the plug-in stores in its state (under the attribute `state`).
M.settings = {
    { label = "HQ",          state = "isHQ",       value = 1.0 },        -- on
    { label = "FX Mode",     state = "FXMode",     value = 0.0 },        -- Echo
    { label = "Time Switch", state = "TimeSwitch", value = 2.0 / 3.0 },  -- the 200 ms position
    { label = "Delay",       state = "Delay",      value = 0.3 },
    { label = "Regen",       state = "Regen",      value = 0.8 },
    { label = "Sync",        state = "Sync",       value = 1.0 },        -- on
}

-- The parameters in the order every host lists them.
M.hostOrder = { "HQ", "Power", "FX Mode", "Time Switch", "Delay", "Regen", "Tone",
                "Mod Sweep Freq", "Mod Depth", "Return", "Volume", "Sync", "MIX MODE",
                "Input Gain", "Output Gain", "Mix", "Ducking", "Fbk Trimmer", "Clk Trimmer" }

local tolerance = 1.0e-4

function M.fail (message)
    print ("FAIL: " .. message)
    error (message, 0)
end

function M.pluginType (format)
    if format == "VST3" then return ARDOUR.PluginType.VST3 end
    if format == "LV2" then return ARDOUR.PluginType.LV2 end
    M.fail ("unknown plug-in format " .. tostring (format))
end

-- The name Ardour's plug-in list knows the plug-in by in each format.
function M.pluginId (format)
    return format == "LV2" and M.lv2Uri or M.pluginName
end

-- The plug-in's parameters as Ardour's controls, by label, checked against
-- the order hosts list them in. Ardour shows the VST3's parameters as
-- plug-in controls and the LV2's as properties (its plug-in controls are the
-- LV2's enable and freewheel ports); both behave alike here. The LV2's
-- parameter ports, there for hosts that set only ports, must not show up as
-- a second set of automatable controls.
function M.controls (proc, format)
    local automatable = proc:to_automatable ()
    local byLabel, labels, portLabels = {}, {}, {}

    for parameter in automatable:all_automatable_params ():iter () do
        local isPluginControl = parameter:type () == ARDOUR.AutomationType.PluginAutomation
        local control = automatable:automation_control (parameter, false)
        local label = control:desc ().label
        if isPluginControl == (format == "VST3") then
            byLabel[label] = control
            labels[#labels + 1] = label
        else
            portLabels[#portLabels + 1] = label
        end
    end

    for _, label in ipairs (portLabels) do
        for _, parameter in ipairs (M.hostOrder) do
            if label == parameter then
                M.fail (string.format ("%s: Ardour lists %s twice among the automatable controls ([%s] beside the parameters)",
                                       format, label, table.concat (portLabels, ", ")))
            end
        end
    end

    for i, label in ipairs (M.hostOrder) do
        if labels[i] ~= label then
            M.fail (string.format ("%s: Ardour lists the parameters as [%s]; expected %s at %d",
                                   format, table.concat (labels, ", "), label, i))
        end
    end

    return byLabel
end

function M.applySettings (controls)
    for _, setting in ipairs (M.settings) do
        controls[setting.label]:set_value (setting.value, PBD.GroupControlDisposition.NoGroup)
    end
end

-- Fails naming every setting that came back different, with both values.
local function compare (read, format, where)
    local wrong = {}

    for _, setting in ipairs (M.settings) do
        local actual = read (setting)
        if actual == nil then
            wrong[#wrong + 1] = setting.label .. " is missing"
        elseif math.abs (actual - setting.value) > tolerance then
            wrong[#wrong + 1] = string.format ("%s is %.4f, expected %.4f", setting.label, actual, setting.value)
        else
            print (string.format ("%s %s: %s = %.4f", format, where, setting.label, actual))
        end
    end

    if #wrong > 0 then
        M.fail (string.format ("%s %s: %s", format, where, table.concat (wrong, "; ")))
    end
end

-- The values Ardour's controls hold.
function M.checkControls (controls, format, when)
    compare (function (setting) return controls[setting.label]:get_value () end, format, "in Ardour " .. when)
end

local function readFile (path)
    local file = io.open (path, "rb")
    if not file then M.fail ("cannot read " .. path) end
    local text = file:read ("a")
    file:close ()
    return text
end

-- Standard base64, as Ardour stores a VST3's state in the project file.
local function fromBase64 (text)
    local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
    local bytes, bits, count = {}, 0, 0

    for char in text:gmatch ("[%w%+/]") do
        bits = ((bits << 6) | (alphabet:find (char, 1, true) - 1)) & 0xffffff
        count = count + 6
        if count >= 8 then
            count = count - 8
            bytes[#bytes + 1] = string.char ((bits >> count) & 0xff)
        end
    end

    return table.concat (bytes)
end

-- The framework's own base64 ("size.characters", least significant bits
-- first), as the LV2 stores its state string.
local function fromFrameworkBase64 (text)
    local alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    local size, characters = text:match ("^(%d+)%.(.*)$")
    if not size then return "" end
    local bytes, bits, count = {}, 0, 0

    for i = 1, #characters do
        bits = bits | ((alphabet:find (characters:sub (i, i), 1, true) - 1) << count)
        count = count + 6
        while count >= 8 do
            bytes[#bytes + 1] = string.char (bits & 0xff)
            bits = bits >> 8
            count = count - 8
        end
    end

    return table.concat (bytes):sub (1, tonumber (size))
end

-- The plug-in's own state in a saved snapshot: what the plug-in itself holds,
-- whatever Ardour's controls show.
function M.checkStoredState (folder, snapshot, format, when)
    local project = readFile (folder .. "/" .. snapshot .. ".ardour")
    local id, processor = project:match ('<Processor id="(%d+)" name="' .. M.pluginName .. '"(.-)</Processor>')
    if not processor then M.fail (format .. ": the saved project has no " .. M.pluginName) end

    local state
    if format == "VST3" then
        state = fromBase64 (processor:match ("<chunk>(.-)</chunk>") or "")
    else
        local stateFolder = processor:match ('state%-dir="([^"]+)"')
        if not stateFolder then M.fail ("LV2: the saved project names no plug-in state folder") end
        local ttl = readFile (string.format ("%s/plugins/%s/%s/state.ttl", folder, id, stateFolder))
        state = fromFrameworkBase64 (ttl:match ('StateString>%s*"([^"]*)"') or "")
    end

    local settings = state:match ("<KavrelTMX40_Preset[^>]*>")
    if not settings then M.fail (format .. ": the plug-in's state in the saved project holds no settings") end

    compare (function (setting) return tonumber (settings:match ("%s" .. setting.state .. '="([^"]*)"')) end,
             format, "stored by the plug-in " .. when)
end

return M
