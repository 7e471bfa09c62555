// Placeholder so that a subsystem library without units yet still builds.
