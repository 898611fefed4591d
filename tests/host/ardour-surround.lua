-- Run by ardour-test.sh in Ardour's Lua session tool: a new session on the
-- dummy audio backend, whose inputs give white noise of their own each; a
-- 6-channel track with the VST3 inserted first; 2 s of the inputs recorded;
-- the take bounced through the plug-in (and no further), without the
-- region's fades. Prints the take's and the bounce's file names per
-- channel, and how Ardour configured the plug-in.
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy backend")
backend:set_device_name ("Uniform White Noise")

assert (create_session (os.getenv ("VELMORA_ARDOUR_SESSION"), "velmora", 48000), "no session")

local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Velmora", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "Ardour does not find the Velmora VST3")

local track = Session:new_audio_track (6, 6, nil, 1, "surround", -1, ARDOUR.TrackMode.Normal, true):front ()
assert (track:add_processor_by_index (plugin, 0, nil, true), "the plug-in was not inserted")
assert (track:input ():n_ports ():n_audio () == 6, "the track has no 6 inputs")
local insert = plugin:to_insert ()
print ("configured", insert:get_count (), "instance(s) of", insert:natural_input_streams ():n_audio (), "in,",
       insert:natural_output_streams ():n_audio (), "out")

track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (2000000)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)
track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)

local takes = {}
for region in track:playlist ():region_list ():iter () do
    takes[#takes + 1] = region
end
assert (#takes == 1, "recorded " .. #takes .. " takes")
local take = takes[1]:to_audioregion ()
take:set_fade_in_active (false)
take:set_fade_out_active (false)

local from = take:position ():samples ()
local bounce = track:bounce_range (from, from + take:length ():samples (), ARDOUR.InterThreadInfo (), plugin, true, "through", false)
assert (not bounce:isnil (), "nothing bounced")
assert (bounce:length ():samples () == take:length ():samples (), "the bounce's length differs from the take's")

for c = 0, 5 do
    print ("channel", take:source (c):name (), bounce:source (c):name ())
end

close_session ()
