// The framework parse accepts it; the shader compiler does not (a float3 returned as
// a float4 from an undeclared function).
float4x4 WorldViewProjection;

float4 MainVS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProjection); }
float4 MainPS() : COLOR { return Missing(float3(1, 0, 0)); }

technique T { pass P0 { VertexShader = compile vs_2_0 MainVS(); PixelShader = compile ps_2_0 MainPS(); } }
