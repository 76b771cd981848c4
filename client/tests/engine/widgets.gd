# The flight display's widgets and the world's visual nodes in the engine, driven through their own methods as the
# game drives them: the radar's picture, the chat log, the status bar, the target panel and the info bar (the news
# panel shows a script no method: the controller feeds it), then a ship, a shot, a missile and a station on their
# real scenes, each read back from what it shows.
extends SceneTree

const Stage := preload("stage.gd")

var s := Stage.new(self)


func _initialize() -> void:
	play.call_deferred()


# The child that the node made from a scene of its own: the one holding `part`.
func scene_with(node: Node, part: String) -> Node:
	for child in node.get_children():
		if child.get_node_or_null(part) != null:
			return child
	return null


func play() -> void:
	await s.open()
	await radar()
	await chat_log()
	await status_bar()
	await target_info()
	await info_bar()
	await ship()
	await shots()
	await station()
	s.finish("widgets")


# A headless engine keeps no texture's pixels (the host's tests read those), so here the picture is read for its
# size and the grid for its spacing.
func radar() -> void:
	var radar := s.scene("res://scenes/ui/controls/radar.tscn")
	radar.center_position = Vector2(100.7, -50.2)
	radar.set_radar_points([{"position": Vector2(200, -51), "color": Color(0.2, 0.95, 0.3)}])
	await s.frames()
	var texture := (radar.get_node("Texture") as TextureRect).texture
	s.check("the radar shows a texture", texture != null)
	if texture != null:
		s.expect("the radar's picture", texture.get_size(), Vector2(512, 512))
	radar.set_sector_size(0, -5)
	s.expect("a sector width below one", radar.sector_width, 1)
	s.expect("a sector height below one", radar.sector_height, 1)
	radar.queue_free()


# The rows' labels, the sender's and the message's, joined by "|".
func chat_cells(content: Node) -> String:
	var cells := PackedStringArray()
	for label in content.get_children():
		cells.append((label as Label).text)
	return "|".join(cells)


# Whether a control is drawn: in the tree, visible, and not faded out.
func shows(control: CanvasItem) -> bool:
	return control.is_visible_in_tree() and control.modulate.a > 0.0 and control.self_modulate.a > 0.0


func chat_log() -> void:
	var chat := s.scene("res://scenes/ui/controls/chat_log.tscn") as Control
	chat.size = Vector2(300, 120)
	await s.frames()
	var content := chat.get_node("Rows/Log/Content") as GridContainer
	chat.add_message("[color=yellow]Staff", "[b]hi[/b]", Color(0.68, 0.35, 1.0), false)
	chat.add_line("x", Color(1.0, 0.5, 0.0), true)
	s.expect("the chat's rows", chat_cells(content), "[color=yellow]Staff:|[b]hi[/b]|HOST:|x")
	# Two columns: every message starts where the widest name ends; the newest row sits at the bottom of the log.
	for n in 30:
		chat.add_message("Pilot%d" % n, "a message long enough to wrap over more than one line of the log", Color.WHITE, false)
	await s.frames()
	var cells := content.get_children()
	var widest := 0.0
	for i in range(0, cells.size(), 2):
		widest = max(widest, (cells[i] as Control).get_minimum_size().x)
	var aligned := true
	for i in range(1, cells.size(), 2):
		aligned = aligned and is_equal_approx((cells[i] as Control).position.x, (cells[1] as Control).position.x)
	s.check("the messages stand in one column", aligned)
	s.check("past the widest name", (cells[1] as Control).position.x >= widest)
	s.check("a short name stands on one line", (cells[-2] as Label).get_line_count() == 1)
	s.check("short names leave the messages more than half of the log", (cells[1] as Control).size.x > content.size.x / 2)
	var log := chat.get_node("Rows/Log") as Control
	var newest := cells[-1] as Control
	s.check("a long message wraps", newest.size.y > 2 * (cells[-2] as Control).size.y - 1)
	s.check("the newest row ends at the bottom of the log",
			is_equal_approx(newest.get_global_rect().end.y, log.get_global_rect().end.y))
	# Rows are whole or not shown: a log whose top edge runs through the middle of a row shows the rows below it.
	var pitch := newest.size.y + content.get_theme_constant("v_separation")
	var overhead := chat.size.y - log.size.y
	var below := ceili((chat.custom_minimum_size.y - overhead) / pitch)
	chat.size.y = overhead + below * pitch + newest.size.y / 2
	await s.frames()
	rows_whole_or_hidden(content, log, "")
	# Many rows at once, more than the log keeps: the grid takes its new size before it sets its rows out, and the
	# rows are judged where they finally stand.
	for n in 250:
		chat.add_message("Pilot", "a message long enough to wrap over more than one line of the log", Color.WHITE, false)
	await s.frames()
	rows_whole_or_hidden(content, log, "after many rows at once, ")
	chat.size.y = chat.custom_minimum_size.y
	# A name too long for the log wraps within half of it, and within half of it again once the log narrows.
	chat.size.x = 2 * chat.custom_minimum_size.x
	await s.frames()
	chat.add_message("N".repeat(400), "hi", Color.WHITE, false)
	for width in [chat.size.x, chat.custom_minimum_size.x]:
		chat.size.x = width
		await s.frames()
		var messages := (content.get_child(-1) as Control).position.x
		s.check("a long name keeps the messages (from x %.0f) in view of a log %.0f wide" % [messages, content.size.x],
				messages <= content.size.x / 2 + 8)
	# The names' column widens in steps, not with every longer name: each widening wraps every message again.
	chat.clear_messages()
	var moves := 0
	var at := -1.0
	for n in range(1, 13):
		chat.add_message("W".repeat(n), "hi", Color.WHITE, false)
		await s.frames()
		var x := (content.get_child(-1) as Control).position.x
		moves += 1 if x != at else 0
		at = x
	s.check("twelve names, each a letter longer, move the messages (%d times) at most six times" % moves, moves <= 6)
	chat.clear_messages()
	chat.add_line("again", Color.WHITE, false)
	s.expect("the chat after clearing", chat_cells(content), "HOST:|again")
	chat.queue_free()


# Each row of the log shows exactly when it lies whole in it; one of them stands across the log's top edge.
func rows_whole_or_hidden(content: GridContainer, log: Control, what: String) -> void:
	var cells := content.get_children()
	var edge := log.get_global_rect().position.y
	var across := false
	for i in range(0, cells.size(), 2):
		var top := (cells[i] as Control).get_global_rect().position.y
		var bottom := (cells[i + 1] as Control).get_global_rect().end.y
		across = across or (top < edge and bottom > edge)
		# A row wholly above the log is clipped away whether it is drawn or not.
		var shown := bottom > edge and (shows(cells[i]) or shows(cells[i + 1]))
		s.check("%srow %d (y %.1f to %.1f) shows in the log (from y %.1f) exactly when it lies whole in it" % [
				what, i / 2, top, bottom, edge], shown == (top >= edge - 0.5))
	s.check(what + "a row stands across the log's top edge", across)


func status_bar() -> void:
	var bar := s.scene("res://scenes/ui/controls/status_bar.tscn")
	await s.frames()
	const PANELS := ["Panel_Color", "Panel_Red", "Panel_Blue", "Panel_White"]
	# current, maximum, not available, style; the panel shown (-1: none), the fill and the value's text
	for c in [
		[150.0, 100.0, false, 0, 3, 100.0, "150"],
		[25.0, 200.0, false, 0, 0, 12.5, "25"],
		[200.0, 100.0, true, 1, 1, 0.0, "N/A"],
		[50.0, 0.0, false, 2, 2, 0.0, "50"],
	]:
		bar.set_bar_style(c[3])
		bar.set_values(c[0], c[1], c[2])
		var what := "the status bar at %s of %s%s" % [c[0], c[1], " n/a" if c[2] else ""]
		var shown := -1
		for i in PANELS.size():
			if bar.get_node("Rows/Track/" + PANELS[i]).visible:
				shown = i
		s.expect(what + ", its panel", shown, c[4])
		var fill := bar.get_node("Rows/Track/Panel_Color/Progress_Color") as Range
		s.expect(what + ", its fill", fill.value, c[5])
		s.expect(what + ", its value", (bar.get_node("Rows/Caption/Value") as Label).text, c[6])
	bar.queue_free()


func target_info() -> void:
	var target := s.scene("res://scenes/ui/controls/target_info.tscn")
	await s.frames()
	var info := target.get_node("Row/Info") as RichTextLabel
	var arrow := target.get_node("Arrow") as Control
	s.expect("no target", info.text, "[center][b][color=gray]No Target Selected[/color][/b][/center]")
	target.set_info("Raider", Vector2(3, 4), Vector2.ZERO, 250, true, 99.9, 80.5, 3, "", 0.0)
	s.expect("the target's table", info.text,
			"[center][b][color=red]Raider[/color][/b] [color=lightblue](Team 3)[/color][/center]\n"
			+ "[table=2]\n"
			+ "[cell][color=yellow]Range:[/color][/cell][cell][color=yellow]5[/color][/cell]\n"
			+ "[cell][color=cyan]Bounty:[/color][/cell][cell][color=cyan]250[/color][/cell]\n"
			+ "[cell][color=orange]Shield:[/color][/cell][cell][color=orange]99[/color][/cell]\n"
			+ "[cell][color=green]Struct:[/color][/cell][cell][color=green]80[/color][/cell]\n"
			+ "[/table]")
	s.check("a near target has no arrow", not arrow.visible)
	var own := Vector2(1000, -500)
	target.set_info("Far", own + Vector2(0, -361), own, 250, false, 100.0, 80.5, 0, "", 0.0)
	s.check("a target beyond the screen has the arrow", arrow.visible)
	s.check("the arrow points up at it", is_equal_approx(arrow.rotation, -PI / 2))
	target.set_info("[b]Boss[/b]", Vector2(10, 0), Vector2.ZERO, 250, true, 100.0, 80.5, 0, "", 0.0)
	s.check("a name is shown as typed, not as markup",
			info.get_parsed_text().contains("[b]Boss[/b] (Neutral)"))
	target.clear_info()
	s.check("clearing hides the arrow", not arrow.visible)
	target.queue_free()


func info_bar() -> void:
	var bar := s.scene("res://scenes/ui/controls/info_bar.tscn")
	await s.frames()
	bar.set_latency(0.0456)
	s.expect("the ping", (bar.get_node("Row/Left") as Label).text, "Ping: 45.6 ms Current")
	bar.set_frame_rate(61.5)
	s.expect("the frame rate", (bar.get_node("Row/Right") as Label).text, "FPS: 62")
	bar.queue_free()


func ship() -> void:
	var ship := ClassDB.instantiate("OvShipVisual") as Node2D
	root.add_child(ship)
	ship.setup(42, "Ada", 3, "human_hornet", 10.0, 20.0, false, 200.0, 250.0, 12.0, 0)
	await s.frames()
	s.expect("the ship's structure", ship.structure_hp, 250.0)
	s.expect("the ship's place", ship.position, Vector2(10, 20))
	var hull := scene_with(ship, "Sprite")
	s.check("the ship carries its hull scene", hull != null)
	if hull != null:
		s.check("the hull's shield starts hidden", not hull.get_node("Sprite/Shield").visible)
		s.check("the hull has its thrusters", hull.get_node_or_null("Sprite/Thrusters") != null)
	var reticles := 0
	for child in ship.get_children():
		if child.get_class() == "OvTargetReticule":
			reticles += 1
			s.check("another pilot's ship shows its reticle", child.visible)
			s.check("the reticle's size follows the hull", is_equal_approx(child.diagonal, 12.0 * 2.2))
	s.expect("the ship's reticles", reticles, 1)
	if hull != null:
		await script_changes(ship, hull)
	ship.queue_free()


# Waits until a whole physics step has run: a process frame need not hold one.
func physics_step() -> void:
	await physics_frame
	await physics_frame


# What a game script changes in a ship's hull scene is put back by the ship's next step.
func script_changes(ship: Node2D, hull: Node) -> void:
	var flame := hull.get_node("Sprite/Thrusters/Flame") as AnimatedSprite2D
	var shield := hull.get_node("Sprite/Shield") as CanvasItem
	ship.current_velocity = 100.0
	await physics_step()
	s.expect("the flame at half the top speed", flame.frame, 1)
	flame.frame = 3
	shield.visible = true
	var added := flame.duplicate() as AnimatedSprite2D
	added.frame = 0
	flame.get_parent().add_child(added)
	await physics_step()
	s.expect("a flame's frame that a script set", flame.frame, 1)
	s.expect("a flame that a script added", added.frame, 1)
	s.check("a shield that a script showed is hidden again", not shield.visible)


func shots() -> void:
	var shot := ClassDB.instantiate("OvGunProjectile") as Node2D
	root.add_child(shot)
	shot.setup(1, "laser", 30.0, 40.0, 0.0)
	await s.frames()
	s.expect("a laser shot's art", shot.get_child_count(), 1)
	s.expect("a laser shot's place", shot.position, Vector2(30, 40))
	var missile := ClassDB.instantiate("OvMissileProjectile") as Node2D
	root.add_child(missile)
	missile.setup(2, "seek1", -1, 0.0, 0.0, 0.0)
	await s.frames()
	s.expect("a seeker's art", missile.get_child_count(), 1)
	shot.queue_free()
	missile.queue_free()


func station() -> void:
	var station := ClassDB.instantiate("OvStationVisual") as Node2D
	root.add_child(station)
	station.setup(1 << 20, "Vega Prime", "Starbase", 100.0, -50.0, 1, "res://scenes/stations/generic_base1.tscn",
			50.0, 300000.0)
	station.team = 1
	station.local_player_id = 77
	await s.frames()
	var art := scene_with(station, "TopLabel")
	s.check("the station carries its scene", art != null)
	if art == null:
		return
	s.expect("the station's name", art.get_node("TopLabel").text, "Vega Prime")
	station.structure_hp = 37500.0
	await s.frames()
	s.expect("the station's hit points", art.get_node("BottomLabel").text, "HP: 13%")
	var turrets := art.get_node("Turrets").get_children()
	s.expect("the station's turrets", turrets.size(), 4)
	if turrets.size() == 4:
		station.on_turret_fired(2.0)
		s.check("a shot shows the first turret", turrets[0].visible)
		s.check("the turret aims along the shot", is_equal_approx(turrets[0].global_rotation, 2.0))
	station.queue_free()
