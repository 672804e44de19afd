// Anchors the resource library; the resources themselves are registered by Qt.
