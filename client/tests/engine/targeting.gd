# A new pilot undocks and flies off in the engine, against the loopback services: the camera stays on the ship, so
# the canvas is no longer where the world is, and a click on the home station as the player sees it targets it.
extends "game_run.gd"


func play() -> void:
	if not await s.sign_up("marksman", "steady-aim", "marksman@example.com"):
		return
	var world := root.get_node("World")
	world.undock()
	var flying := func() -> bool: return not world.is_docked() and world.get_local_player_id() >= 0
	s.check("the ship undocks", await s.until(flying, 15))
	# Away from the station, so that the camera has followed the ship somewhere the station is not.
	Input.action_press("accelerate")
	await s.until(func() -> bool: return false, 1.0)
	Input.action_release("accelerate")
	await s.frames(10)

	var ship := Vector2(world.local_ship_x(), world.local_ship_y())
	var camera := root.get_node("Main/UiController/Camera2D") as Camera2D
	s.check("the camera is on the ship (%s, the ship %s)" % [camera.get_screen_center_position(), ship],
			camera.get_screen_center_position().distance_to(ship) < 2.0)
	var canvas := root.get_canvas_transform()

	s.check("the zone has a station", world.station_count() > 0)
	if world.station_count() > 0:
		var station: int = world.station_id_at(0)
		var at := Vector2(world.station_x(station), world.station_y(station))
		var seen: Vector2 = canvas * at
		s.check("the station is on the screen at %s" % seen, root.get_visible_rect().has_point(seen))
		# Read without the camera, that screen point would be far from the station in the world.
		s.check("the canvas has moved with the camera (the station at %s shows at %s)" % [at, seen],
				seen.distance_to(at) > 500.0)
		await s.platform_click(seen)
		s.expect("the target after a click on the station", world.local_ship_current_target(),
				world.station_target_encoding_at(0))
