# A new pilot at the home station in the engine buys one unit of each good below the first row of the Cargo
# screen's table, a click on that row's Buy button as the engine lays the table out, and each purchase is that
# row's good; then the dock key undocks, and the docked screens give way to the flight display.
extends "game_run.gd"


func table() -> Node:
	var layer := s.docked_layer()
	return null if layer == null else layer.get_node_or_null("SubSceneContainer/CargoPanel/VBox")


# The table's rows of goods by name: the cells after the quantity line and the header.
func rows() -> Dictionary:
	var out := {}
	var box := table()
	if box == null:
		return out
	for i in range(3, box.get_child_count()):
		var row := box.get_child(i)
		if row is HBoxContainer and not row.is_queued_for_deletion() and row.get_child_count() == 6:
			out[(row.get_child(0) as Label).text] = row
	return out


func owned() -> Dictionary:
	var out := {}
	var all := rows()
	for good in all:
		out[good] = (all[good].get_child(2) as Label).text
	return out


func play() -> void:
	var ui: Node = await s.sign_up_docked("trader", "buy-low", "trader@example.com")
	if ui == null:
		return
	var world := root.get_node("World")
	await s.click(str(ui.get_path()) + "/HangarTabs/CargoTab")
	var priced := func() -> bool:
		var all := rows()
		return not all.is_empty() and (all.values()[0].get_child(1) as Label).text.begins_with("$")
	s.check("the table lists the station's prices", await s.until(priced, 20))
	await s.frames()

	var names: Array = []
	for good in rows():
		names.append(good)
	s.check("the table has rows past the first", names.size() > 1)
	var bought := 0
	for good in names.slice(1):
		var buy := rows()[good].get_child(4) as Button
		if buy.disabled:
			continue
		var before := owned()
		await s.click_at(buy.get_global_rect().get_center())
		var changed := func() -> bool: return owned() != before
		s.check("a click on the Buy of \"%s\" buys" % good, await s.until(changed, 5))
		var after := owned()
		for other in after:
			var want: String = str(int(before[other]) + 1) if other == good else before[other]
			s.expect("\"%s\" owned after buying \"%s\"" % [other, good], after[other], want)
		bought += 1
	s.check("some row past the first could be bought (%d)" % bought, bought > 0)

	await s.platform_key(KEY_F)
	s.check("the dock key undocks", await s.until(func() -> bool: return not world.is_docked(), 5))
	var flying := func() -> bool: return s.docked_layer() == null and s.flight_layer() != null
	s.check("the docked screens give way to the flight display", await s.until(flying, 5))
