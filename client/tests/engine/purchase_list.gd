# A new pilot's list of hulls for sale in the engine: it lies beside the column of tabs, not under it, and each card's
# figures stay clear of the next card, whatever the length of a weapon's name.
extends "game_run.gd"

# The least space between one card's text and the next card that reads as two columns.
const GAP := 12.0


func play() -> void:
	var ui: Node = await s.sign_up_docked("hullbuyer", "many-hulls", "hullbuyer@example.com")
	if ui == null:
		return
	var screen := str(ui.get_path()) + "/SubSceneContainer/"
	# The first slot holds the new pilot's ship; the second is empty and offers the fighters for sale.
	await s.click(screen + "HangarPanel/VBox/Nav/NextBtn")
	await s.click(screen + "HangarPanel/VBox/Actions/BuyBtn")
	var listed := func() -> bool:
		var row := root.get_node_or_null(screen + "PurchasePanel/OuterVBox/Cards/ShipCards")
		return row != null and row.get_child_count() == 3
	s.check("the purchase list shows a page of three hulls", await s.until(listed, 10))
	if not s.faults.is_empty():
		return
	await s.frames()

	var panel := root.get_node(screen + "PurchasePanel") as Control
	var tabs := ui.get_node("HangarTabs") as Control
	var panel_rect := panel.get_global_rect()
	s.check("the purchase list (%s) is clear of the tabs (%s)" % [panel_rect, tabs.get_global_rect()],
			not panel_rect.intersects(tabs.get_global_rect()))
	var row := root.get_node(screen + "PurchasePanel/OuterVBox/Cards/ShipCards")
	for i in row.get_child_count():
		var card := row.get_child(i) as Control
		var stats := card.get_child(1) as Label
		s.check("card %d lies inside the list" % i, panel_rect.encloses(card.get_global_rect()))
		if i + 1 < row.get_child_count():
			var text_end := stats.get_global_rect().end.x
			var next_start := (row.get_child(i + 1) as Control).global_position.x
			s.check("card %d's figures (to x %.0f) stand clear of card %d (from x %.0f)" % [
					i, text_end, i + 1, next_start], text_end + GAP <= next_start)
