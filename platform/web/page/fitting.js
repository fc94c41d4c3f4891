// The screen kept as large as its stage allows, as the window changes or the
// phone turns; `painter()` is the painter, once there is one.

// Room for the focus outline around the screen.
const outline = 8;

export function fitScreenToStage(stage, painter) {
  const fit = () => {
    const box = stage.getBoundingClientRect();
    painter()?.fit(box.width - outline, box.height - outline, window.devicePixelRatio || 1);
  };
  new ResizeObserver(fit).observe(stage);
  window.addEventListener('resize', fit);
  return fit;
}
