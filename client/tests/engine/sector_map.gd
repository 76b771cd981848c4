# The sector map in flight in the engine: M opens it over the zone, shaded by the stations' territory, and closes it.
extends "game_run.gd"


func play() -> void:
	var docked_ui: Node = await s.sign_up_docked("mappilot", "sector-map", "mappilot@example.com")
	if docked_ui == null:
		return
	var world := root.get_node("World")
	await s.click(str(docked_ui.get_path()) + "/HangarTabs/UndockBtn")
	s.check("the pilot is in flight", await s.until(func() -> bool:
		return not world.is_docked() and s.flight_layer() != null, 10))
	if not s.faults.is_empty():
		return
	var map := root.get_node("Main/Maps/SectorMap")
	await s.platform_key(KEY_M)
	s.check("M opens the sector map", map.is_open())
	s.check("the map is shown", (root.get_node("Main/Maps/SectorMap/MapCanvas") as Control).is_visible_in_tree())
	await s.frames(4)
	await s.platform_key(KEY_M)
	s.check("M closes it again", not map.is_open())
