# The ship's controls as a player presses them, in the engine against the loopback services: the steering keys turn
# the ship each way and cancel out together, the thrust, brake and afterburner keys set its speed, Tab and Q cycle
# the targets each way, and the number keys use one special a frame, once a press however long it is held.
extends "game_run.gd"

const MINES := "mine1"  # no energy cost, 3 s of cooldown

var world: Node


# A key as the platform delivers it, through the input singleton whose actions and keys the world reads.
func key(code: Key, pressed: bool) -> void:
	var event := InputEventKey.new()
	event.keycode = code
	event.physical_keycode = code
	event.pressed = pressed
	Input.parse_input_event(event)


func ticks(count: int) -> void:
	for i in count:
		await physics_frame


# Holds the keys for `count` physics frames, then lets go of them.
func hold(keys: Array, count: int) -> void:
	for k in keys:
		key(k, true)
	await ticks(count)
	for k in keys:
		key(k, false)
	await ticks(3)


func position() -> Vector2:
	return Vector2(world.local_ship_x(), world.local_ship_y())


# Units a second, over the next tenth of a second with no key held.
func speed() -> float:
	var from := position()
	await ticks(6)
	return from.distance_to(position()) * 10.0


func brake() -> void:
	await hold([KEY_S], 90)


# The ship's heading as its visual shows it, once the visual has caught up with the ship.
func heading() -> float:
	await ticks(20)
	return world.get_local_ship_node().rotation


func fit_mines() -> bool:
	var socket := root.get_node("NetworkSocket")
	var slot: int = world.account_selected_slot()
	for i in 2:
		socket.send_buy_module("special", MINES)
		s.check("mines bought (%d)" % (i + 1),
				await s.until(func() -> bool: return world.special_inventory_count_of(MINES) > 0, 10))
		socket.send_equip_module(slot, "special", i, MINES)
		s.check("mines fitted in special slot %d" % i,
				await s.until(func() -> bool: return world.hangar_special_at(slot, i) == MINES, 10))
	return s.faults.is_empty()


func steering() -> void:
	var turned := func(keys: Array) -> float:
		var before: float = await heading()
		await hold(keys, 30)
		return wrapf(await heading() - before, -PI, PI)
	# Half a second at rest, where the scout turns a quarter turn a second.
	var right: float = await turned.call([KEY_D])
	s.check("D turns the ship one way (%.3f rad)" % right, right > 0.6 and right < 0.95)
	var left: float = await turned.call([KEY_A])
	s.check("A turns it the other (%.3f rad)" % left, left < -0.6 and left > -0.95)
	var both: float = await turned.call([KEY_A, KEY_D])
	s.check("A and D together do not turn it (%.3f rad)" % both, absf(both) < 0.02)


func thrust() -> void:
	s.check("the ship starts at rest", await speed() < 0.5)
	# Half a second: the scout gains 40 a second, twice that on the afterburner.
	await hold([KEY_W], 30)
	var thrusting := await speed()
	s.check("W thrusts (speed %.1f)" % thrusting, thrusting > 15.0 and thrusting < 25.0)
	await hold([KEY_S], 15)
	var braked := await speed()
	s.check("S brakes (speed %.1f after %.1f)" % [braked, thrusting], braked < thrusting - 5.0)
	await brake()
	s.check("held, S brakes to a stop", await speed() < 0.5)

	await hold([KEY_SHIFT], 30)
	var burning := await speed()
	s.check("Shift alone burns forward (speed %.1f)" % burning, burning > 32.0 and burning < 48.0)
	await brake()
	await hold([KEY_SHIFT, KEY_W], 30)
	var both := await speed()
	s.check("Shift with W burns at the same pace (speed %.1f)" % both, both > 32.0 and both < 48.0)
	await brake()
	await hold([KEY_W, KEY_S], 30)
	var against := await speed()
	s.check("W and S together thrust (speed %.1f)" % against, against > 15.0 and against < 25.0)
	await brake()


func press(code: Key) -> void:
	key(code, true)
	await ticks(2)
	key(code, false)
	await ticks(2)


func targets() -> void:
	s.check("the ship is at rest among its contacts", await speed() < 0.5)
	# A computer ship of another team well away from both stations, so that the three contacts lie at three
	# distances from the ship.
	var here := position()
	var team: int = 2 if world.local_ship_team() == 1 else 1
	world.add_ai_ship(990001, "Raider", here.x - 300.0, here.y + 900.0, team, "human_scout", 0.0, 0)
	await ticks(2)
	var near: Array = [[990001, here.distance_to(Vector2(here.x - 300.0, here.y + 900.0))]]
	for i in world.station_count():
		var id: int = world.station_id_at(i)
		near.append([world.station_target_encoding_at(i),
				here.distance_to(Vector2(world.station_x(id), world.station_y(id)))])
	near.sort_custom(func(a: Array, b: Array) -> bool: return a[1] < b[1])
	# The ship is at rest (it moves well under a unit while the keys below are pressed), so distances that differ
	# by a few units keep their order; where the flying above left it between the stations is not known.
	s.check("three contacts apart in distance (%s)" % [near],
			near.size() == 3 and near[0][1] + 5.0 < near[1][1] and near[1][1] + 5.0 < near[2][1])
	if near.size() != 3:
		return
	s.expect("no target before the first Tab", world.local_ship_current_target(), -1)
	var steps := [[KEY_TAB, 0, "Tab takes the nearest"], [KEY_TAB, 1, "Tab again the next farther"],
			[KEY_Q, 0, "Q goes back to the nearer"], [KEY_Q, 2, "Q from the nearest wraps to the farthest"],
			[KEY_TAB, 0, "Tab from the farthest wraps to the nearest"]]
	for step in steps:
		await press(step[0])
		s.expect(step[2], world.local_ship_current_target(), near[step[1]][0])


func number_keys() -> void:
	var cooling := func(slot: int) -> float: return world.local_special_cooldown_remaining(slot)
	# 1 and 2 go down in the same frame: slot 0 is used at once, slot 1 in the frame after.
	key(KEY_1, true)
	key(KEY_2, true)
	await ticks(4)
	s.check("1 and 2 together use both specials (%.3f and %.3f s left)" % [cooling.call(0), cooling.call(1)],
			cooling.call(0) > 0.0 and cooling.call(1) > 0.0)
	s.check("the first the frame before the second (%.3f and %.3f s left)" % [cooling.call(0), cooling.call(1)],
			cooling.call(0) < cooling.call(1))
	# Held past the 3 s cooldown, neither is used again.
	await s.until(func() -> bool: return false, 3.6)
	s.check("held keys use their specials once (%.3f and %.3f s left)" % [cooling.call(0), cooling.call(1)],
			cooling.call(0) == 0.0 and cooling.call(1) == 0.0)
	key(KEY_1, false)
	key(KEY_2, false)
	await ticks(3)
	await press(KEY_2)
	s.check("2 pressed again uses its special alone (%.3f and %.3f s left)" % [cooling.call(0), cooling.call(1)],
			cooling.call(0) == 0.0 and cooling.call(1) > 0.0)


func play() -> void:
	if not await s.sign_up("handler", "firm-grip", "handler@example.com"):
		return
	world = root.get_node("World")
	if not await fit_mines():
		return
	world.undock()
	s.check("the ship undocks", await s.until(func() -> bool:
			return not world.is_docked() and world.get_local_ship_node() != null, 15))
	await ticks(30)
	await steering()
	await thrust()
	await targets()
	await number_keys()
