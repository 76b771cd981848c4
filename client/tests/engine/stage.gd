# The pointer and the keyboard as a player uses them, for the game-run scripts: every event goes through the root
# viewport, so the engine's own layout, picking, focus and drag and drop decide where it lands.
extends RefCounted

var tree: SceneTree
var faults: PackedStringArray = []
var _pointer := Vector2.ZERO


func _init(p_tree: SceneTree) -> void:
	tree = p_tree


# A headless engine's window is tiny, and the size it is given before the first frame does not hold: from the first
# frame on the root takes the project's own size, so that the scenes lay out as the player sees them.
func open() -> void:
	tree.root.size = Vector2i(
			ProjectSettings.get_setting("display/window/size/viewport_width"),
			ProjectSettings.get_setting("display/window/size/viewport_height"))
	await frames()


func frames(count := 2) -> void:
	for i in count:
		await tree.process_frame


# Waits up to `seconds` of wall time for `done` to hold, a frame at a time.
func until(done: Callable, seconds: float) -> bool:
	var deadline := Time.get_ticks_msec() + int(seconds * 1000.0)
	while not done.call():
		if Time.get_ticks_msec() > deadline:
			return false
		await tree.process_frame
	return true


func centre(path: String) -> Vector2:
	var control := tree.root.get_node(path) as Control
	return control.get_global_rect().get_center()


func move(to: Vector2, held := 0) -> void:
	var event := InputEventMouseMotion.new()
	event.position = to
	event.global_position = to
	event.relative = to - _pointer
	event.button_mask = held
	_pointer = to
	tree.root.push_input(event)
	await frames(1)


func button(at: Vector2, index: MouseButton, pressed: bool) -> void:
	var event := InputEventMouseButton.new()
	event.position = at
	event.global_position = at
	event.button_index = index
	event.pressed = pressed
	event.button_mask = (1 << (index - 1)) if pressed else 0
	tree.root.push_input(event)
	await frames(1)


func click(path: String, index := MOUSE_BUTTON_LEFT) -> void:
	var at := centre(path)
	await move(at)
	await button(at, index, true)
	await button(at, index, false)
	await frames()


# Presses on one control and lets go over another, moving in steps as a hand does.
func drag(from_path: String, to: Vector2) -> void:
	var from := centre(from_path)
	await move(from)
	await button(from, MOUSE_BUTTON_LEFT, true)
	for step in range(1, 9):
		await move(from.lerp(to, step / 8.0), MOUSE_BUTTON_MASK_LEFT)
	await button(to, MOUSE_BUTTON_LEFT, false)
	await frames()


func type_text(text: String) -> void:
	for ch in text:
		for pressed in [true, false]:
			var event := InputEventKey.new()
			event.unicode = ch.unicode_at(0)
			event.keycode = OS.find_keycode_from_string(ch.to_upper())
			event.pressed = pressed
			tree.root.push_input(event)
		await frames(1)


func type_into(path: String, text: String) -> void:
	await click(path)
	await type_text(text)


func text_of(path: String) -> String:
	var node := tree.root.get_node_or_null(path)
	return "<no %s>" % path if node == null else str(node.text)


func expect(what: String, got: Variant, want: Variant) -> void:
	if typeof(got) != typeof(want) or got != want:
		faults.append("%s: got %s, want %s" % [what, var_to_str(got), var_to_str(want)])


func check(what: String, ok: bool) -> void:
	if not ok:
		faults.append(what)


# Prints the faults, or the pass line for `name`, and ends the run.
func finish(name: String) -> void:
	for fault in faults:
		printerr("TEST_FAIL: ", fault)
	if faults.is_empty():
		print("TEST_PASS:", name)
	tree.quit(0 if faults.is_empty() else 1)
