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


# A press and release at `at`, without the frames after it that `click` waits.
func click_at(at: Vector2, index := MOUSE_BUTTON_LEFT) -> void:
	await move(at)
	await button(at, index, true)
	await button(at, index, false)


func click(path: String, index := MOUSE_BUTTON_LEFT) -> void:
	await click_at(centre(path), index)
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


# A click as the platform delivers it: through the input singleton, which keeps the pointer's position for the
# viewport to answer with.
func platform_click(at: Vector2) -> void:
	var motion := InputEventMouseMotion.new()
	motion.position = at
	motion.global_position = at
	Input.parse_input_event(motion)
	await frames(1)
	for pressed in [true, false]:
		var event := InputEventMouseButton.new()
		event.position = at
		event.global_position = at
		event.button_index = MOUSE_BUTTON_LEFT
		event.pressed = pressed
		event.button_mask = MOUSE_BUTTON_MASK_LEFT if pressed else 0
		Input.parse_input_event(event)
		await frames(1)
	await frames()


# A key pressed and let go as the platform delivers it, through the input singleton whose actions the world reads.
func platform_key(key: Key) -> void:
	for pressed in [true, false]:
		var event := InputEventKey.new()
		event.keycode = key
		event.physical_keycode = key
		event.pressed = pressed
		Input.parse_input_event(event)
		await frames(2)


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


# One of the project's scenes, instanced under the root.
func scene(path: String) -> Node:
	var node := (load(path) as PackedScene).instantiate()
	tree.root.add_child(node)
	return node


# The docked phase's interface scene, once it is up; the flight phase's, which it replaced, may not be gone yet.
func docked_layer() -> Node:
	for layer in tree.root.get_node("Main/UiController").get_children():
		if layer.has_node("HangarTabs") and not layer.is_queued_for_deletion():
			return layer
	return null


# The flight phase's interface scene, once it is up; the docked phase's, which it replaced, may not be gone yet.
func flight_layer() -> Node:
	for layer in tree.root.get_node("Main/UiController").get_children():
		var undocked := layer.get_node_or_null("Undocked") as Control
		if undocked != null and undocked.visible and not layer.is_queued_for_deletion():
			return layer
	return null


func text_of(path: String) -> String:
	var node := tree.root.get_node_or_null(path)
	return "<no %s>" % path if node == null else str(node.text)


func expect(what: String, got: Variant, want: Variant) -> void:
	if typeof(got) != typeof(want) or got != want:
		faults.append("%s: got %s, want %s" % [what, var_to_str(got), var_to_str(want)])


func check(what: String, ok: bool) -> void:
	if not ok:
		faults.append(what)


# Signs a new pilot up through the main menu, against the loopback services whose addresses the environment holds,
# and waits until it is docked in the home zone; false, with the menu's answer among the faults, when it is not.
func sign_up(pilot: String, password: String, email: String) -> bool:
	const MENU := "/root/Main/UiController/MainMenuLayer/MainMenu/"
	var menu_up := func() -> bool:
		var guest := tree.root.get_node_or_null(MENU + "Column/GuestButton") as Control
		return guest != null and guest.is_visible_in_tree()
	check("the menu's buttons come up after the intro", await until(menu_up, 20))
	await frames()
	await click(MENU + "Column/SignUpButton")
	check("the sign-up form opens", tree.root.get_node(MENU + "SignupBody").is_visible_in_tree())
	await type_into(MENU + "SignupBody/Rows/SignupUser", pilot)
	await type_into(MENU + "SignupBody/Rows/SignupPassword", password)
	await type_into(MENU + "SignupBody/Rows/SignupEmail", email)
	expect("the name as typed", text_of(MENU + "SignupBody/Rows/SignupUser"), pilot)
	await click(MENU + "SignupBody/Rows/Buttons/SignupOk")

	# Docked at home, or a message the player must answer (a refusal): the connecting overlay has no OK button. The
	# menu is gone once the game is entered.
	var world := tree.root.get_node("World")
	var docked_home := func() -> bool:
		return world.get_local_player_id() >= 0 and world.is_docked() and world.connected_zone_id() == 200
	var refused := func() -> bool:
		var answer := tree.root.get_node_or_null(MENU + "MessageBody/Rows/MessageOk") as Control
		return answer != null and answer.is_visible_in_tree()
	await until(func() -> bool: return docked_home.call() or refused.call(), 30)
	if docked_home.call():
		return true
	check("the new pilot is docked in zone 200 (the menu says \"%s / %s\")" % [
			text_of(MENU + "MessageBody/Rows/MessageTitle"), text_of(MENU + "MessageBody/Rows/MessageText")], false)
	return false


# A new pilot signed up as `sign_up` does, and the docked phase's interface scene it stands in; null, with the
# faults saying why, when the pilot is not docked or the scene is not up.
func sign_up_docked(pilot: String, password: String, email: String) -> Node:
	if not await sign_up(pilot, password, email):
		return null
	var layer := docked_layer()
	check("the docked screens are up", layer != null)
	return layer


# Prints the faults, or the pass line for `name`, and ends the run.
func finish(name: String) -> void:
	for fault in faults:
		printerr("TEST_FAIL: ", fault)
	if faults.is_empty():
		print("TEST_PASS:", name)
	tree.quit(0 if faults.is_empty() else 1)
