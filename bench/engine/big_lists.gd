# The docked equipment screen and the galaxy map, open in the engine, when the server's lists are long: a ship whose
# gun, turret and missile-bank lists hold ENTRIES entries each, and a security snapshot whose galaxy list holds as
# many. Prints, for each, the longest frame and the median of two seconds with it open, and what it shows.
#   godot --headless --fixed-fps 60 --path PROJECT --script big_lists.gd -- ENTRIES
# The project is the game's own, on the world tests' copy of the library, whose driver keeps the zone link in memory.
extends SceneTree

const OPEN_MS := 2000
const UI := "/root/Main/UiController/GameUI"

var entries := 0
var seen := 0
var last_usec := 0
var step := "start"
var step_usec := 0
var times: PackedFloat64Array = []


func _initialize() -> void:
	entries = int(OS.get_cmdline_user_args()[0])


func _process(_delta: float) -> bool:
	var now := Time.get_ticks_usec()
	var frame_ms := (now - last_usec) / 1000.0
	last_usec = now
	seen += 1
	match step:
		"start":
			root.add_child(load("res://scenes/main.tscn").instantiate())
			for pair in [["WorldDriver", "Driver"], ["WorldProbe", "Probe"]]:
				var node: Node = ClassDB.instantiate(pair[0])
				node.name = pair[1]
				root.add_child(node)
			_next("connect", now)
		"connect":
			if seen < 5:
				return false
			var driver := root.get_node("Driver")
			driver.open_link("ws://zone.bench/ws/game", "token")
			driver.push_connected(-1)
			for frame in root.get_node("Probe").docked_frames(entries):
				driver.push_frame(-1, frame)
			_next("docking", now)
		"docking":
			var tab := root.get_node_or_null(UI + "/HangarTabs/EquipmentTab") as Button
			if tab != null:
				tab.button_pressed = true
				_next("equipment", now)
			elif now - step_usec > 10_000_000:
				print("bench: never docked")
				return true
		"equipment":
			times.append(frame_ms)
			# The two seconds start after the frame that built the list, which may be a long one.
			if times.size() == 2:
				step_usec = now
			if times.size() > 2 and now - step_usec >= OPEN_MS * 1000:
				var box := root.get_node(UI + "/SubSceneContainer/EquipmentPanel/Scroll/VBox")
				_report("EngineEquipmentScreen", "%d children in its list" % box.get_child_count())
				# The map alone: the hangar screen in place of the equipment screen.
				(root.get_node(UI + "/HangarTabs/ShipsTab") as Button).button_pressed = true
				root.get_node("Driver").push_frame(-1, root.get_node("Probe").security_frame(entries))
				_next("closing", now)
		"closing":
			if now - step_usec >= 500_000:
				root.get_node("/root/Main/Maps/GalaxyMap").toggle()
				_next("galaxy", now)
		"galaxy":
			times.append(frame_ms)
			if now - step_usec >= OPEN_MS * 1000:
				_report("EngineGalaxyMap", "open: %s" % root.get_node("/root/Main/Maps/GalaxyMap").is_open())
				return true
	return false


func _next(what: String, now: int) -> void:
	step = what
	step_usec = now
	times.clear()


func _report(what: String, shown: String) -> void:
	var sorted := times.duplicate()
	sorted.sort()
	print("%s/%d  longest frame %.1f ms  median %.2f ms  (%d frames; the first %.1f ms, the second %.1f ms)  %s" % [
			what, entries, sorted[-1], sorted[sorted.size() / 2], times.size(), times[0], times[1], shown])
