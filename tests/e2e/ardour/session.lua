-- Drives an Ardour session with Kinetara on a MIDI track, headless (ardour7-lua, dummy backend).
-- KINETARA_STEP=create: a new 48 kHz session, one MIDI track with Kinetara and a region of four
--   notes, the plug-in's MIDI output recorded on a second track, saved, and the master bus
--   exported to WAV.
-- KINETARA_STEP=change: the session loaded, two parameters changed, saved.
-- KINETARA_STEP=reopen: the session loaded again, the two parameters read back.
-- Each finding is a line "result NAME ok|FAIL DETAIL" on stderr, which run.sh reads.

local dir = assert (os.getenv ("KINETARA_SESSION_DIR"))
local step = assert (os.getenv ("KINETARA_STEP"))
local name = "kinetara"
local rate = 48000
local seconds = 4

-- Ardour makes only the first limit-n-automatables parameters of a plug-in automatable (512 by
-- default) and Kinetara has 2,026: lifted here, as a user with Kinetara sets it.
ARDOUR.config ():set_limit_n_automatables (0)


local function say (...)
	local t = {}
	for _, v in ipairs ({...}) do t[#t + 1] = tostring (v) end
	io.stderr:write (table.concat (t, " ") .. "\n")
	io.stderr:flush ()
end

local function result (what, ok, detail)
	say ("result", (what:gsub (" ", "-")), ok and "ok" or "FAIL", detail or "")
end

-- The two parameters the second step expects back, by title, with the values set in the first.
local changed = { ["Gravity acceleration"] = 0.25, ["Level"] = 0.5 }

local function kinetara_insert (route)
	local i = 0
	while true do
		local p = route:nth_plugin (i)
		if p:isnil () then return nil end
		if p:name () == "Kinetara" then return p end
		i = i + 1
	end
end

local function parameter_index (plugin, title)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (i) == title then return i end
	end
	return -1
end

-- Peak, finiteness and count of a WAV file's samples (PCM 16, 24, 32 bit or 32-bit float).
local function wav_stats (path)
	local f = io.open (path, "rb")
	if not f then return nil, "no file " .. path end
	local data = f:read ("a")
	f:close ()
	if data:sub (1, 4) ~= "RIFF" or data:sub (9, 12) ~= "WAVE" then return nil, "not a WAV file" end
	local pos, format, channels, bits, samples = 13, nil, nil, nil, nil
	local peak, finite, count = 0.0, true, 0
	while pos + 8 <= #data do
		local id, size = data:sub (pos, pos + 3), string.unpack ("<I4", data, pos + 4)
		local body = pos + 8
		if id == "fmt " then
			format, channels = string.unpack ("<I2I2", data, body)
			bits = string.unpack ("<I2", data, body + 14)
			if format == 0xFFFE then format = string.unpack ("<I2", data, body + 24) end
		elseif id == "data" then
			local width = bits // 8
			local last = math.min (#data, body + size - 1)
			for at = body, last - width + 1, width do
				local v
				if format == 3 then v = string.unpack ("<f", data, at)
				elseif bits == 16 then v = string.unpack ("<i2", data, at) / 32768.0
				elseif bits == 24 then v = string.unpack ("<i3", data, at) / 8388608.0
				else v = string.unpack ("<i4", data, at) / 2147483648.0 end
				if v ~= v or v == math.huge or v == -math.huge then finite = false
				elseif math.abs (v) > peak then peak = math.abs (v) end
				count = count + 1
			end
			samples = count // channels
		end
		pos = body + size + (size % 2)
	end
	if not samples then return nil, "no data chunk" end
	return { peak = peak, finite = finite, frames = samples, channels = channels, bits = bits, format = format }
end

if step == "create" then
	local s = create_session (dir, name, rate)
	if not s then result ("session", false, "create_session failed"); return end
	result ("session", s:nominal_sample_rate () == rate, "sample rate " .. s:nominal_sample_rate ())

	local info = nil
	for p in ARDOUR.LuaAPI.list_plugins ():iter () do
		if p.name == "Kinetara" and p.type == ARDOUR.PluginType.VST3 then info = p end
	end
	result ("listed", info ~= nil, info and (info.creator .. " | " .. info.category .. " | audio in " .. info.n_inputs:n_audio ()
		.. " out " .. info.n_outputs:n_audio () .. " | midi in " .. info.n_inputs:n_midi () .. " out " .. info.n_outputs:n_midi ()) or "")
	if not info then close_session (); return end
	result ("identity", info.creator == "Talquen Audio" and info.category == "Instrument|Synth", info.creator .. " " .. info.category)
	result ("buses", info.n_inputs:n_audio () == 0 and info.n_outputs:n_audio () == 2 and info.n_inputs:n_midi () == 1
		and info.n_outputs:n_midi () == 1, "")

	-- Kinetara's track sends its audio to the master bus and its MIDI to a second track, which records it.
	local outputs = ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2)
	outputs:set (ARDOUR.DataType ("midi"), 1)
	-- (The lists stay referenced: what front () returns lives in them.)
	local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), outputs, false, info, nil, nil, 1,
		"Kinetara", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	local captures = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
		false, ARDOUR.PluginInfo (), nil, nil, 1, "Capture", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
	local track, capture = tracks:front (), captures:front ()
	capture:input ():disconnect_all (nil)
	capture:input ():midi (0):connect (track:output ():midi (0):name ())
	local insert = kinetara_insert (track)
	result ("instantiated", insert ~= nil, "")
	if not insert then close_session (); return end
	local plugin = insert:to_insert ():plugin (0)

	-- Ardour lists every parameter of the plug-in at the plug-in's own index (it leaves out any whose
	-- title contains "MIDI CC ", taking it for a wrapper's controller), then the wrapper's Bypass.
	local titles = {}
	for line in io.lines (assert (os.getenv ("KINETARA_PARAMS"))) do
		local index, title = line:match ("^(%d+)\t[^\t]*\t([^\t]*)\t")
		if index then titles[#titles + 1] = { tonumber (index), title } end
	end
	local misplaced = nil
	for _, t in ipairs (titles) do
		if not misplaced and plugin:parameter_label (t[1]) ~= t[2] then
			misplaced = string.format ("index %d is \"%s\" in Ardour, \"%s\" in the plug-in", t[1], plugin:parameter_label (t[1]), t[2])
		end
	end
	local last = titles[#titles] or { -1, "" }
	result ("listed parameters", #titles == 2026 and last[1] == 2025 and not misplaced
		and plugin:parameter_count () == 2027 and plugin:parameter_label (2026) == "Bypass",
		string.format ("%d of the plug-in's %d, last \"%s\" at %d, then \"%s\"%s", plugin:parameter_count () - 1, #titles,
		plugin:parameter_label (last[1]), last[1], plugin:parameter_label (plugin:parameter_count () - 1),
		misplaced and ("; " .. misplaced) or ""))

	-- Every parameter listed takes automation in the session, Bypass too.
	local automatable = 0
	for i = 0, plugin:parameter_count () - 1 do
		local control = insert:to_insert ():to_automatable ():automation_control (
			Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, i), false)
		if not control:isnil () then
			control:set_automation_state (ARDOUR.AutoState.Play)
			if control:automation_state () == ARDOUR.AutoState.Play then automatable = automatable + 1 end
			control:set_automation_state (ARDOUR.AutoState.Off)
		end
	end
	result ("automatable", automatable == 2027 and plugin:parameter_count () == 2027,
		automatable .. " of " .. plugin:parameter_count () .. " parameters take automation")

	-- A region of four notes: an empty bounce of the track gives the region, the model its notes.
	local region = track:bounce_range (0, seconds * rate, ARDOUR.InterThreadInfo (), ARDOUR.LuaAPI.nil_proc (), false, "notes")
	track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false, 0, 0, false)
	local model = region:to_midiregion ():midi_source (0):model ()
	local notes = model:new_note_diff_command ("notes")
	for i, pitch in ipairs ({ 60, 64, 67, 72 }) do
		notes:add (ARDOUR.LuaAPI.new_noteptr (1, Temporal.Beats (i - 1, 0), Temporal.Beats (0, 960), pitch, 100))
	end
	model:apply_command (Session, notes)
	local placed = 0
	for _ in ARDOUR.LuaAPI.note_list (model):iter () do placed = placed + 1 end
	result ("region", placed == 4, placed .. " notes in " .. track:playlist ():region_list ():size () .. " region(s)")

	-- The MIDI that Kinetara produces, recorded by the second track while the session plays in real time.
	capture:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	Session:maybe_enable_record (false)
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep (300000)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep ((seconds + 0.5) * 1000000)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep (1000000)
	capture:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
	local received, channels = 0, {}
	for r in capture:playlist ():region_list ():iter () do
		for n in ARDOUR.LuaAPI.note_list (r:to_midiregion ():midi_source (0):model ()):iter () do
			received = received + 1
			channels[#channels + 1] = n:channel () + 1
		end
	end
	local kinds = true -- the event kinds' default channels: 1, and 10 for the drum kinds
	for _, c in ipairs (channels) do kinds = kinds and (c == 1 or c == 10) end
	table.sort (channels)
	result ("midi out", received > 0 and kinds, received .. " notes received, channels "
		.. (#channels > 0 and (channels[1] .. " to " .. channels[#channels]) or "none"))

	Session:save_state ("", false, false, false, false, false)

	-- The master bus exported to WAV over the region (run.sh reads Ardour's MIDI messages from here on
	-- apart from those of the real-time play above).
	say ("export begins")
	local export = Session:simple_export ()
	export:set_folder (dir .. "/export")
	export:set_range (0, seconds * rate)
	local preset = export:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348") -- "WAV @ session-rate"
	local exported = preset and export:check_outputs () and export:run_export ()
	result ("exported", exported, "")

	local files = {}
	for line in io.popen ("ls " .. dir .. "/export"):lines () do files[#files + 1] = line end
	local wav = files[1] and wav_stats (dir .. "/export/" .. files[1])
	if wav then
		local dbfs = wav.peak > 0 and 20 * math.log (wav.peak, 10) or -math.huge
		result ("wav", wav.finite and wav.peak > 1.0e-4 and wav.peak < 1.0 and wav.frames >= seconds * rate and wav.channels == 2,
			string.format ("%s: %d frames, %d channels, %d bit, peak %.4f (%.1f dBFS), finite %s", files[1], wav.frames,
			wav.channels, wav.bits, wav.peak, dbfs, tostring (wav.finite)))
	else
		result ("wav", false, "no exported file in " .. dir .. "/export")
	end
	-- Ardour 7.3 corrupts its heap now and then when it tears down a session after an export (with
	-- its own synthesizer in place of Kinetara too), so once everything is saved and checked this
	-- step ends at once, without the teardown; run.sh accepts that end only after this line.
	say ("finished")
	local stat = io.open ("/proc/self/stat")
	local pid = stat:read ("n")
	stat:close ()
	os.execute ("kill -KILL " .. math.tointeger (pid))
elseif step == "change" then
	local s = load_session (dir, name)
	if not s then result ("loaded", false, "load_session failed"); return end
	local track = Session:route_by_name ("Kinetara")
	local insert = track and not track:isnil () and kinetara_insert (track)
	result ("loaded", insert ~= nil, "")
	if insert then
		local plugin = insert:to_insert ():plugin (0)
		for title, value in pairs (changed) do
			local index = parameter_index (plugin, title)
			result ("parameter " .. title, index >= 0, "index " .. index)
			if index >= 0 then ARDOUR.LuaAPI.set_processor_param (insert, index, value) end
		end
		-- Let the changes reach the plug-in before it writes its state.
		ARDOUR.LuaAPI.usleep (200000)
		Session:save_state ("", false, false, false, false, false)
	end
	close_session ()
elseif step == "reopen" then
	local s = load_session (dir, name)
	if not s then result ("reopened", false, "load_session failed"); return end
	local track = Session:route_by_name ("Kinetara")
	local insert = track and not track:isnil () and kinetara_insert (track)
	result ("reopened", insert ~= nil, "")
	if insert then
		local plugin = insert:to_insert ():plugin (0)
		for title, value in pairs (changed) do
			local index = parameter_index (plugin, title)
			local now = index >= 0 and ARDOUR.LuaAPI.get_processor_param (insert, index) or -1
			result ("kept " .. title, math.abs (now - value) < 1.0e-4, string.format ("%.4f, saved %.4f", now, value))
		end
	end
	close_session ()
end
