# One whole frame of the client world in the engine, as the host's frame benchmark measures it in the stand-in: the
# socket node drains a zone link's frames and dispatches them, the world's physics step runs its tick, hit pass,
# visual sync and culling over a crowded zone, and the engine does its own share. Run at a fixed rate, so that
# every frame holds one physics step.
#   godot --headless --fixed-fps 60 --path PROJECT --script world_frame.gd -- SHIPS PROJECTILES [FRAMES]
# FRAMES (300 by default) measured frames: more of them make the zone's setup a smaller share of a profile's run.
# The project loads the world tests' copy of the library and has no autoloads.
extends SceneTree

const WARM_UP := 30

var ships := 0
var measured := 300
var projectiles := 0
var frames: Array
var times: PackedFloat64Array = []
var seen := 0
var last_usec := 0


func _initialize() -> void:
	var args := OS.get_cmdline_user_args()
	ships = int(args[0])
	projectiles = int(args[1])
	if args.size() > 2:
		measured = int(args[2])
	for pair in [["OvNetworkSocket", "NetworkSocket"], ["OvWorld", "World"], ["WorldDriver", "Driver"],
			["WorldProbe", "Probe"]]:
		var node: Node = ClassDB.instantiate(pair[0])
		node.name = pair[1]
		root.add_child(node)


# The link is opened in the first frame: while the script initialises, the root and what it holds are not in the
# tree yet, and the socket node reaches its link through the tree.
func open_link() -> void:
	root.get_node("Driver").open_link("ws://zone.bench/ws/game", "token")
	root.get_node("Driver").push_connected(-1)


# The zone is filled once the socket has taken the link's connected event, in the frame after; its nodes are made
# in the frames that follow, which are not measured.
func populate() -> void:
	root.get_node("Probe").populate(ships, projectiles)
	frames = root.get_node("Probe").position_reports(ships)


# The time from one frame's start to the next is the whole frame: this runs first in each frame's process step,
# after the physics step.
func _process(_delta: float) -> bool:
	var now := Time.get_ticks_usec()
	if seen > WARM_UP:
		times.append((now - last_usec) / 1000.0)
	last_usec = now
	seen += 1
	if seen == 1:
		open_link()
	elif seen == 3:
		populate()
	if times.size() == measured:
		report()
		return true
	var driver := root.get_node("Driver")
	for frame in frames:
		driver.push_frame(-1, frame)
	root.get_node("Probe").wrap_ships(1500.0)
	return false


func report() -> void:
	times.sort()
	var probe := root.get_node("Probe")
	var median := (times[measured / 2 - 1] + times[measured / 2]) / 2.0
	print("EngineWorldFrame/%d/%d  median %.3f ms  (tenth %.3f, ninetieth %.3f, %d frames)  ship_visuals=%d projectile_nodes=%d" % [
			ships, projectiles, median, times[measured / 10], times[measured - measured / 10], measured,
			probe.ship_visuals().size(), probe.projectile_node_count()])
