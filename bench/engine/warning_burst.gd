# A burst of server messages that each earn a warning, in the engine: the longest frame among those that take the
# burst and the ones of the next two seconds, beside a quiet frame. The messages are of four kinds (specials the
# client lacks, twice, an undocked pilot with no hull, frames that do not decode), all given to the zone link in one
# frame.
#   godot --headless --fixed-fps 60 --path PROJECT --script warning_burst.gd -- COUNT
# The project loads the world tests' copy of the library and has no autoloads.
extends SceneTree

const QUIET := 30
const AFTER_MS := 2000

var count := 0
var burst: Array
var times: PackedFloat64Array = []
var seen := 0
var last_usec := 0
var burst_usec := 0


func _initialize() -> void:
	count = int(OS.get_cmdline_user_args()[0])
	for pair in [["OvNetworkSocket", "NetworkSocket"], ["OvWorld", "World"], ["WorldDriver", "Driver"],
			["WorldProbe", "Probe"]]:
		var node: Node = ClassDB.instantiate(pair[0])
		node.name = pair[1]
		root.add_child(node)


# The link is opened once the nodes are in the tree, in the first frame.
func connect_link() -> void:
	root.get_node("Driver").open_link("ws://zone.bench/ws/game", "token")
	root.get_node("Driver").push_connected(-1)
	burst = root.get_node("Probe").bad_messages(count)


# The time from one frame's start to the next is the whole frame. The burst is given in the frame after the quiet
# ones and taken by the socket in the next; the frames after it carry the counts of what was left out.
func _process(_delta: float) -> bool:
	var now := Time.get_ticks_usec()
	if seen > 2:
		times.append((now - last_usec) / 1000.0)
	last_usec = now
	seen += 1
	if seen == 1:
		connect_link()
	if times.size() == QUIET:
		var driver := root.get_node("Driver")
		for frame in burst:
			driver.push_frame(-1, frame)
		burst_usec = now
	if burst_usec != 0 and now - burst_usec >= AFTER_MS * 1000:
		report()
		return true
	return false


func report() -> void:
	var quiet := times.slice(0, QUIET)
	quiet.sort()
	var longest := 0.0
	for t in times.slice(QUIET):
		longest = maxf(longest, t)
	print("EngineWarningBurst/%d  longest frame %.1f ms  (quiet frame %.2f ms; %d frames in the %d ms after it)" % [
			count, longest, quiet[QUIET / 2], times.size() - QUIET, AFTER_MS])
