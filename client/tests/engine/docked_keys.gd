# A new pilot at the home station in the engine sets the Cargo screen's quantity, once by an arrow and once by typing
# a number and Enter, and each time the dock key undocks next: the box keeps the keys only while a number is typed,
# and its Enter does not also open the chat line.
extends "game_run.gd"


func quantity_box() -> SpinBox:
	var layer := s.docked_layer()
	if layer == null:
		return null
	for node in layer.find_children("*", "SpinBox", true, false):
		if not node.is_queued_for_deletion():
			return node
	return null


func open_cargo() -> SpinBox:
	var layer := s.docked_layer()
	if layer == null:
		return null
	await s.click(str(layer.get_path()) + "/HangarTabs/CargoTab")
	await s.until(func() -> bool: return quantity_box() != null, 5)
	return quantity_box()


func undock_by_key(how: String) -> void:
	var world := root.get_node("World")
	await s.platform_key(KEY_F)  # the dock key
	s.check("after the quantity was set by %s, the dock key undocks" % how,
			await s.until(func() -> bool: return not world.is_docked(), 5))


func play() -> void:
	if not await s.sign_up("quartermaster", "five-crates", "quartermaster@example.com"):
		return
	var world := root.get_node("World")

	var box := await open_cargo()
	s.check("the Cargo screen has its quantity box", box != null)
	if box == null:
		return
	var rect := box.get_global_rect()
	var before := box.value
	# The arrows stand at the box's right end, the upper one raising the value.
	var arrow := Vector2(rect.end.x - 4.0, rect.position.y + rect.size.y * 0.25)
	await s.click_at(arrow)
	await s.frames()
	s.check("the arrow raised the quantity (%s to %s)" % [before, box.value], box.value > before)
	await undock_by_key("an arrow")

	# Back at the station, the number typed in.
	world.dock_at(world.station_id_at(0))
	s.check("the pilot docks again", await s.until(func() -> bool: return world.is_docked(), 5))
	await s.frames(10)
	box = await open_cargo()
	s.check("the Cargo screen is back", box != null)
	if box == null:
		return
	rect = box.get_global_rect()
	var field := Vector2(rect.position.x + 10.0, rect.get_center().y)
	await s.click_at(field)
	box.get_line_edit().select_all()
	await s.type_text("3")
	# Enter as the platform delivers it: the input singleton marks the chat's action pressed although the box's
	# field takes the key, and the chat line stays shut.
	await s.platform_key(KEY_ENTER)
	s.expect("the typed quantity is taken", box.value, 3.0)
	var chat := root.get_node("Main/UiController").find_children("*", "OvChatLog", true, false)
	s.check("the Enter into the box leaves the chat line shut", chat.size() == 1 and not chat[0].is_chat_focused())
	await undock_by_key("typing a number and Enter")
