# A new pilot at a warp gate in the engine: the countdown of the gate's spin-up stands in the top-left corner clear
# of the pilot's name panel, so that both can be read.
extends "game_run.gd"

var frame := 0


func play() -> void:
	var docked_ui: Node = await s.sign_up_docked("gatepilot", "spin-up", "gatepilot@example.com")
	if docked_ui == null:
		return
	var world := root.get_node("World")
	await s.click(str(docked_ui.get_path()) + "/HangarTabs/UndockBtn")
	s.check("the pilot is in flight", await s.until(func() -> bool:
		return not world.is_docked() and s.flight_layer() != null, 10))
	if not s.faults.is_empty():
		return

	# On the zone's first gate, then through it: the server refuses the gate until the ship's new position has
	# reached it, so the gate is asked again every few frames until the spin-up begins.
	world.set_local_ship_position(world.warp_gate_x(0), world.warp_gate_y(0), 0.0)
	var ui := s.flight_layer()
	var countdown_up := func() -> bool:
		if not world.is_warp_gate_spinning_up() and frame % 20 == 0:
			world.try_use_nearest_warp_gate()
		frame += 1
		var label := ui.get_node_or_null("WarpCountdown") as Label
		return label != null and label.visible and world.is_warp_gate_spinning_up()
	s.check("the countdown is shown", await s.until(countdown_up, 10))
	if not s.faults.is_empty():
		return
	await s.frames()

	var countdown := (ui.get_node("WarpCountdown") as Label).get_global_rect()
	var panel := (ui.get_node("Undocked/TopUI/LeftSide/CurrentInfo") as Control).get_global_rect()
	s.check("the countdown (%s) is clear of the name panel (%s)" % [countdown, panel],
			not countdown.intersects(panel))
