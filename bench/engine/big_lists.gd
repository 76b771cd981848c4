# The docked equipment screen and the galaxy map, open in the engine, when the server's lists are long: a ship whose
# gun, turret and missile-bank lists hold ENTRIES entries each, and a security snapshot whose galaxy list holds as
# many. Prints, for each, the longest frame and the median of two seconds with it open, and what it shows; for the
# equipment screen also the frames of a scroll from its top to its end and back, and the frame that closes it. While
# it scrolls, every row shown must stand where its title puts it in the whole list, the scroll range must be the
# whole list's, and the end must show the last row: "bench: equipment list wrong" says where not.
#   godot --headless --fixed-fps 60 --path PROJECT --script big_lists.gd -- ENTRIES
# The project is the game's own, on the world tests' copy of the library, whose driver keeps the zone link in memory.
extends SceneTree

const OPEN_MS := 2000
const SCROLL_FRAMES := 240
const UI := "/root/Main/UiController/GameUI"
const PANEL := UI + "/SubSceneContainer/EquipmentPanel"

var entries := 0
var seen := 0
var last_usec := 0
var step := "start"
var step_usec := 0
var times: PackedFloat64Array = []
var list_top := 0.0
var pitch := 0.0
var separation := 0.0
var wrong: PackedStringArray = []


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
				var box := root.get_node(PANEL + "/Scroll/VBox")
				_report("EngineEquipmentScreen", "%d children in its list" % box.get_child_count())
				var first := _rows()[0] as Control
				separation = box.get_theme_constant("separation")
				list_top = first.position.y
				pitch = first.size.y + separation
				_next("scrolling", now)
		"scrolling":
			if not times.is_empty():
				_check_rows()
			times.append(frame_ms)
			var scroll := root.get_node(PANEL + "/Scroll") as ScrollContainer
			var bar := scroll.get_v_scroll_bar()
			# Down to the end in half the frames, then back up.
			var half := SCROLL_FRAMES / 2
			var at := times.size() if times.size() <= half else SCROLL_FRAMES - times.size()
			scroll.scroll_vertical = int((bar.max_value - bar.page) * at / half)
			if times.size() == half + 1:
				var shown := _rows()
				var last: String = (shown[-1] as Node).get_child(0).text
				if last != "Special 3: ":
					wrong.append("the end shows %s last" % last)
			if times.size() > SCROLL_FRAMES:
				var rows := 3 + 3 * entries + 3
				var whole := list_top + rows * pitch - separation
				if absf(bar.max_value - whole) > 0.5:
					wrong.append("scroll range %.0f, the whole list %.0f" % [bar.max_value, whole])
				_report("EngineEquipmentScroll", "%.0f px a row, %.0f px in all" % [pitch, bar.max_value])
				if not wrong.is_empty():
					print("bench: equipment list wrong: ", "; ".join(wrong.slice(0, 5)))
				# The map alone: the hangar screen in place of the equipment screen.
				(root.get_node(UI + "/HangarTabs/ShipsTab") as Button).button_pressed = true
				root.get_node("Driver").push_frame(-1, root.get_node("Probe").security_frame(entries))
				_next("closing", now)
		"closing":
			times.append(frame_ms)
			if now - step_usec >= 500_000:
				_report("EngineEquipmentClose", "the frames after the Ships tab replaced it")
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


# The list's row controls in order: the box's rows, without its titles and spacers.
func _rows() -> Array:
	var out := []
	for child in root.get_node(PANEL + "/Scroll/VBox").get_children():
		if child is HBoxContainer and child.visible and not child.is_queued_for_deletion():
			out.append(child)
	return out


# A row's index in the whole list, from its title ("Gun 12: " is the fourth row plus eleven).
func _index_of(title: String) -> int:
	var words := title.trim_suffix(": ").split(" ")
	match words[0]:
		"Shield":
			return 0
		"Capacitor":
			return 1
		"Generator":
			return 2
	var offset := {"Gun": 3, "Turret": 3 + entries, "Missile": 3 + 2 * entries, "Special": 3 + 3 * entries}
	return offset.get(words[0], -1000000) + int(words[1]) - 1


# Each row shown stands where the whole list would have its title's row, after the layout of the last frame.
func _check_rows() -> void:
	for row in _rows():
		var title: String = (row as Node).get_child(0).text
		var want := list_top + _index_of(title) * pitch
		if absf((row as Control).position.y - want) > 0.5 and wrong.size() < 5:
			wrong.append("%s at %.0f, not %.0f" % [title, (row as Control).position.y, want])
